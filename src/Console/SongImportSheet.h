#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WorkspaceStore;

// The sheet in which the operator pastes song lyrics and a title and imports them as a new song
// section. It is up exactly while the store's isSongImportPresented is true and clears the flag
// whenever it closes. Its texts outlive each opening: the title is cleared only by an import.
class SongImportSheet : public QDialog
{
    Q_OBJECT

public:
    explicit SongImportSheet(WorkspaceStore& store, QWidget* parent = nullptr);

    static QString sampleLyrics();

    QLineEdit* titleField() const { return m_titleField; }
    QPlainTextEdit* lyricsEditor() const { return m_lyricsEditor; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* importButton() const { return m_importButton; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void importSong();
    void refresh();
    void applyTheme();

    WorkspaceStore& m_store;
    QLabel* m_heading;
    QLineEdit* m_titleField;
    QWidget* m_lyricsPlate;
    QPlainTextEdit* m_lyricsEditor;
    QPushButton* m_cancelButton;
    QPushButton* m_importButton;
};
