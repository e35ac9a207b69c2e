#include <QtTest>

// Placeholder until this area's tests land.
class Tst_services : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_services)
#include "tst_services.moc"
