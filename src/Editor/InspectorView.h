#pragma once

#include <QColor>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;
class LayerListView;
class SelectedLayerBlock;
class WorkspaceStore;

// The panel look every inspector block shares: padding 10, a rounded secondary background with a
// faint border, and the block title (upper-cased) as its first child.
class InspectorBlock : public QWidget
{
    Q_OBJECT

public:
    InspectorBlock(const QString& title, QWidget* parent = nullptr);

    QVBoxLayout* blockLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};

// A block title: the text upper-cased, 11 pt bold, in the secondary foreground style.
QLabel* inspectorHeader(const QString& title, QWidget* parent = nullptr);

// A colour well: a small button showing a colour; pressing it opens the colour dialog with opacity.
class ColorWell : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorWell(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    // Shows the colour; emits nothing.
    void setColor(const QColor& color);
    // The write-back of the dialog: emits colorChosen with the chosen colour.
    void chooseColor(const QColor& color);

signals:
    void colorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    QColor m_color = Qt::black;
};

// A multi-line editor on a rounded input background, without a frame or scroll background of its own.
class InspectorTextEditor : public QWidget
{
    Q_OBJECT

public:
    InspectorTextEditor(int minimumHeight, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* m_editor;
};

// The right-hand column: header bar, then a scroll column with the Slide and Background blocks,
// the layer list and the Selected Layer block.
class InspectorView : public QWidget
{
    Q_OBJECT

public:
    explicit InspectorView(WorkspaceStore& store, QWidget* parent = nullptr);

    // The families the Font picker offers, in picker order.
    static const QStringList& fontFamilies();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* slideSection();
    QWidget* backgroundSection();
    void refresh();

    void writeTitle(const QString& title);
    void writeBody(const QString& body);
    void writeTemplate(int index);
    void writeBackgroundKind(int index);
    void writeSolidColor(const QColor& color);
    void writeGradientStart(const QColor& color);
    void writeGradientEnd(const QColor& color);
    void writeGradientDirection(int index);
    void writeDim(int sliderValue);

    WorkspaceStore& m_store;
    QWidget* m_header = nullptr;
    QLabel* m_headerTitle = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;

    QLineEdit* m_titleField = nullptr;
    InspectorTextEditor* m_bodyEditor = nullptr;
    QComboBox* m_templatePicker = nullptr;

    QComboBox* m_kindPicker = nullptr;
    ColorWell* m_solidWell = nullptr;
    QWidget* m_startRow = nullptr;
    ColorWell* m_startWell = nullptr;
    QWidget* m_endRow = nullptr;
    ColorWell* m_endWell = nullptr;
    QWidget* m_directionRow = nullptr;
    QComboBox* m_directionPicker = nullptr;
    QSlider* m_dimSlider = nullptr;
    QPushButton* m_imageButton = nullptr;

    LayerListView* m_layerList = nullptr;
    SelectedLayerBlock* m_layerBlock = nullptr;

    // While the operator types a body, the store shows the body it derives from the design (trimmed,
    // or another layer's text); the editor keeps the typed text as long as the store still shows
    // the body that this editor's own last keystroke produced.
    bool m_writingBody = false;
    QString m_bodyEchoSlideID;
    std::optional<QString> m_bodyEcho;
};
