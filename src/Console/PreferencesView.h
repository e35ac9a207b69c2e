#pragma once

#include "Theme/AppAppearance.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;

// The settings pane: the interface appearance, chosen in a three-way segmented picker and stored at once.
// It knows nothing of the store or the project.
class PreferencesView : public QWidget
{
    Q_OBJECT

public:
    explicit PreferencesView(QWidget* parent = nullptr);

    QPushButton* segment(AppAppearance appearance) const;

signals:
    // Emitted after a pick has stored a different appearance.
    void appearanceChanged(AppAppearance appearance);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pick(AppAppearance appearance);
    void refresh();
    void applyTheme();

    QLabel* m_title = nullptr;
    QWidget* m_box = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_pickerLabel = nullptr;
    QLabel* m_note = nullptr;
    QButtonGroup* m_segments = nullptr;
};
