#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

namespace tessary {

// A tall column of items of known heights that builds an item's widget only when it comes into view
// (and a screen's height around it), so a list of thousands of projects opens in one frame. Built
// widgets stay until the list is rebuilt. Lives inside a scroll area.
class LazyRowList : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<QWidget *(int index, QWidget *parent)>;

    LazyRowList(std::vector<int> heights, int bottomPadding, Factory factory, QWidget *parent = nullptr);

    int itemCount() const { return int(m_heights.size()); }
    // The widgets built so far, by index (null where none was built yet).
    QWidget *builtItem(int index) const { return m_built.at(size_t(index)); }
    // Builds the items that a rectangle of this widget shows.
    void buildVisible(const QRect &area);
    QSize sizeHint() const override;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildShown();

    std::vector<int> m_heights;
    std::vector<int> m_tops;
    std::vector<QWidget *> m_built;
    int m_total = 0;
    Factory m_factory;
};

} // namespace tessary
