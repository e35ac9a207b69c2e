#include <QtTest>

// Placeholder until this area's tests land.
class Tst_renderer : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(Tst_renderer)
#include "tst_renderer.moc"
