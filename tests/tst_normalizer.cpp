#include <QtTest>

// Placeholder until this area's tests land.
class Tst_normalizer : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_normalizer)
#include "tst_normalizer.moc"
