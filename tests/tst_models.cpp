#include <QtTest>

// Placeholder until this area's tests land.
class Tst_models : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_models)
#include "tst_models.moc"
