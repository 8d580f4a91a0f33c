#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tessary {

// While presented, a black layer of `dimOpacity` over the whole of a view with caller-built content
// centred on it; the layer takes every click, so nothing under it can be used. The import screen shows
// its scanning progress this way:
//   auto *dim = DimmedOverlay::install(view, 0.3, [] { return new ImportProgressOverlay(...); });
//   dim->setPresented(true);
class DimmedOverlay : public QWidget
{
    Q_OBJECT

public:
    static DimmedOverlay *install(QWidget *view, double dimOpacity, std::function<QWidget *()> overlayContent);

    bool isPresented() const { return m_isPresented; }
    // The content is built each time the overlay is presented.
    void setPresented(bool presented);
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DimmedOverlay(QWidget *view, double dimOpacity, std::function<QWidget *()> overlayContent);
    void place();

    double m_dimOpacity;
    std::function<QWidget *()> m_overlayContent;
    QPointer<QWidget> m_content;
    bool m_isPresented = false;
};

} // namespace tessary
