#pragma once

#include <QWidget>

namespace tessary {

class AutoHeightScroll;

// The layout most sheets use: a header and a footer that keep their heights and, between dividers, a
// body that shows all its content when it fits and scrolls otherwise, so the whole stays within the
// height the card offers (at least 120 for the body). It adds no padding of its own.
class AppSheetScaffold : public QWidget
{
    Q_OBJECT

public:
    AppSheetScaffold(QWidget *header, QWidget *content, QWidget *footer, QWidget *parent = nullptr);

    // max(120, offered height − header − footer − 2 dividers).
    static int bodyMaxHeight(int windowMaxHeight, int headerHeight, int footerHeight);
    int currentBodyMaxHeight() const;
    AutoHeightScroll *body() const { return m_body; }

protected:
    bool event(QEvent *event) override;

private:
    void applyBodyLimit();

    QWidget *m_header;
    QWidget *m_footer;
    AutoHeightScroll *m_body;
};

} // namespace tessary
