#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tessary {

class InlineIconButton;

// A small grey info glyph after a heading; a click opens a floating panel with an explanation above
// it (leading edges aligned, 8 points away) and a second click, a click elsewhere or Escape closes
// it. The glyph is a 16-point hit square read as "More info".
class InfoHint : public QWidget
{
    Q_OBJECT

public:
    // The panel's content is made each time it opens.
    explicit InfoHint(std::function<QWidget *()> content, QWidget *parent = nullptr);
    // A text explanation in a column `maxWidth` points wide, wrapping to its full height.
    static InfoHint *button(const QString &text, int maxWidth, QWidget *parent = nullptr);

    bool isPresented() const { return m_panel && m_panel->isVisible(); }
    void setPresented(bool presented);
    QWidget *panel() const { return m_panel; }
    InlineIconButton *glyph() const { return m_glyph; }

private:
    std::function<QWidget *()> m_content;
    InlineIconButton *m_glyph;
    QPointer<QWidget> m_panel;
};

} // namespace tessary
