#include <QtTest>

// Placeholder until this area's tests land.
class Tst_output : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_output)
#include "tst_output.moc"
