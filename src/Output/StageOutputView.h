#pragma once

#include <QTime>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLocale;
class WorkspaceStore;

namespace StageOutput {
class Badge;
class FittedText;
class Panel;
class RoundedPreview;
}

// The stage monitor: output state, section, position and clock above the live slide ("CURRENT")
// and what comes next ("NEXT"). Reads the store and never changes it.
class StageOutputView : public QWidget
{
    Q_OBJECT

public:
    explicit StageOutputView(WorkspaceStore& store, QWidget* parent = nullptr);

    // The clock's text: hour, minutes and seconds in the locale's own time format.
    static QString clockText(const QTime& time, const QLocale& locale);

public slots:
    // Redraws the whole content with the current time; the view's timer calls it once a second.
    void updateClock();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    WorkspaceStore& m_store;
    QTimer m_clockTimer{this};

    StageOutput::Panel* m_header = nullptr;
    StageOutput::Badge* m_badge = nullptr;
    QLabel* m_sectionLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_clockLabel = nullptr;

    StageOutput::Panel* m_currentPanel = nullptr;
    QLabel* m_currentHeading = nullptr;
    StageOutput::RoundedPreview* m_currentPreview = nullptr;
    StageOutput::FittedText* m_currentText = nullptr;

    StageOutput::Panel* m_nextPanel = nullptr;
    QLabel* m_nextHeading = nullptr;
    QLabel* m_queuedTitleLabel = nullptr;
    StageOutput::RoundedPreview* m_nextPreview = nullptr;
    StageOutput::FittedText* m_nextText = nullptr;
};
