#include <QtTest>

// Placeholder until this area's tests land.
class Tst_fileservice : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_fileservice)
#include "tst_fileservice.moc"
