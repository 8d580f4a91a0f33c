/*
 * Builds pictures of controls in their interaction states and joins them into one PNG. A Cell
 * shows a control in a window of its own, enter() drives it into a state with synthetic events,
 * and grab() takes the picture. The images of one row then go to GallerySheet::add(), and write()
 * measures the collected rows before it paints them. Focus rings are switched through the shared
 * FocusVisibilityService, so a cell's state reaches beyond its own window, and its destructor
 * switches the rings off again.
 */
#pragma once

#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tessary::test {

// The states a gallery shows each control in.
enum class CellState { normal, hover, pressed, focused, disabled };

// The switch has no default, so a compiler can warn when a state is added without a name; disabled
// breaks to the final return, which gives every path a result.
inline const char *cellStateName(CellState state)
{
    switch (state) {
    case CellState::normal:
        return "normal";
    case CellState::hover:
        return "hover";
    case CellState::pressed:
        return "pressed";
    case CellState::focused:
        return "focused";
    case CellState::disabled:
        break;
    }
    return "disabled";
}

// A control alone on the window background, with room around it for its focus ring.
class Cell
{
public:
    // The factory receives the window as parent, and the layout would reparent the control anyway,
    // so the window owns it and deletes it.
    explicit Cell(const std::function<QWidget *(QWidget *parent)> &make, int margin = 10)
        : m_window(std::make_unique<QWidget>())
    {
        m_window->setAttribute(Qt::WA_DontShowOnScreen, false);
        auto *layout = new QHBoxLayout(m_window.get());
        layout->setContentsMargins(margin, margin, margin, margin);
        m_control = make(m_window.get());
        layout->addWidget(m_control);
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, Theme::windowBackground());
        m_window->setPalette(palette);
        m_window->setAutoFillBackground(true);
        m_window->show();
        m_window->activateWindow();
        // The outcome is kept rather than asserted, because a constructor can't end a test;
        // callers read it through isActive() before they rely on focus.
        m_active = QTest::qWaitForWindowActive(m_window.get());
        // Activation hands focus to the first control; only the focused column wants it.
        if (QWidget *focus = m_window->focusWidget())
            focus->clearFocus();
        // A row of several widgets is driven through its button.
        m_target = m_control;
        // When the control holds no button, the target stays the control itself.
        if (!qobject_cast<QAbstractButton *>(m_control)) {
            if (auto *button = m_control->findChild<QAbstractButton *>())
                m_target = button;
        }
        // The pointer may rest where an earlier window was; every cell starts without it.
        QEvent leave(QEvent::Leave);
        // sendEvent() delivers before it returns, so an event on the stack is enough.
        QApplication::sendEvent(m_target, &leave);
    }

    QWidget *control() const { return m_control; }
    QWidget *window() const { return m_window.get(); }
    bool isActive() const { return m_active; }

    // Puts the control into a state the way the user would.
    void enter(CellState state)
    {
        switch (state) {
        case CellState::normal:
            break;
        // The enter event goes straight to the target and the real pointer stays where it is. The
        // centre is given in the target's, the window's and the screen's coordinates, as
        // QEnterEvent expects.
        case CellState::hover: {
            const QPointF centre = QRectF(m_target->rect()).center();
            QEnterEvent enter(centre, m_target->mapTo(m_window.get(), centre), m_target->mapToGlobal(centre));
            QApplication::sendEvent(m_target, &enter);
            break;
        }
        // A real press comes from a pointer already over the control, so hover goes first; the
        // nested call also processes events before the button goes down. The mouse is not released
        // here, which keeps the pressed look for grab().
        case CellState::pressed:
            enter(CellState::hover);
            QTest::mousePress(m_target, Qt::LeftButton, {}, m_target->rect().center());
            m_pressed = true;
            break;
        // The Tab reason makes this look like keyboard focus. The ring setting is shared by all
        // cells, so grab this one before another cell is destroyed.
        case CellState::focused:
            m_target->setFocus(Qt::TabFocusReason);
            FocusVisibilityService::shared().setShowsFocusRings(true);
            break;
        case CellState::disabled:
            m_target->setEnabled(false);
            break;
        }
        QApplication::processEvents();
    }

    QImage grab() const { return m_window->grab().toImage(); }

    // Runs before m_window is released, so m_target still exists here. setDown(false) lifts the
    // button without emitting clicked().
    ~Cell()
    {
        if (m_pressed && m_target->isEnabled()) {
            // Let go outside, so the press is cancelled rather than acted on.
            if (auto *button = qobject_cast<QAbstractButton *>(m_target))
                button->setDown(false);
        }
        FocusVisibilityService::shared().setShowsFocusRings(false);
    }

private:
    std::unique_ptr<QWidget> m_window;
    QWidget *m_control = nullptr;
    QWidget *m_target = nullptr;
    bool m_active = false;
    bool m_pressed = false;
};

// Lays cells out in a labelled grid and writes it under the build folder's gallery/ui/<group>.
class GallerySheet
{
public:
    GallerySheet(QString group, QString name)
        : m_group(std::move(group))
        , m_name(std::move(name))
    { }

    void add(const QString &rowTitle, const std::vector<QImage> &cells) { m_rows.push_back({ rowTitle, cells }); }

    // Takes two passes, since a column's width and a row's height depend on the largest image in
    // them. A row may have fewer cells than there are columns but not more, because widths has one
    // entry for each column title.
    QString write(const QStringList &columns) const
    {
        const int titleWidth = 190;
        const int header = 26;
        std::vector<int> widths(columns.size(), 0);
        std::vector<int> heights;
        for (const auto &row : m_rows) {
            int h = 0;
            for (size_t i = 0; i < row.cells.size(); ++i) {
                widths[i] = std::max(widths[i], row.cells[i].width());
                h = std::max(h, row.cells[i].height());
            }
            heights.push_back(h);
        }
        // For columns 100 and 80 wide and one row 40 high, the sheet is 190 + 108 + 88 = 386 by 26
        // + 46 = 72 pixels.
        int width = titleWidth;
        for (const int w : widths)
            width += w + 8;
        int height = header;
        for (const int h : heights)
            height += h + 6;
        QImage sheet(width, height, QImage::Format_ARGB32);
        sheet.fill(Theme::windowBackground());
        QPainter painter(&sheet);
        QFont font = QApplication::font();
        font.setPixelSize(12);
        painter.setFont(font);
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        painter.setPen(text);
        int x = titleWidth;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            painter.drawText(QRect(x, 0, widths[size_t(i)], header), Qt::AlignCenter, columns.at(i));
            x += widths[size_t(i)] + 8;
        }
        int y = header;
        for (size_t r = 0; r < m_rows.size(); ++r) {
            painter.setPen(text);
            painter.drawText(
                QRect(8, y, titleWidth - 12, heights[r]), Qt::AlignVCenter | Qt::AlignLeft, m_rows[r].title);
            x = titleWidth;
            for (size_t i = 0; i < m_rows[r].cells.size(); ++i) {
                const QImage &cell = m_rows[r].cells[i];
                // Smaller images are centred in their slot: one 60 wide in a column of 100 starts
                // 20 pixels in.
                painter.drawImage(
                    QPoint(x + (widths[i] - cell.width()) / 2, y + (heights[r] - cell.height()) / 2), cell);
                x += widths[i] + 8;
            }
            y += heights[r] + 6;
        }
        painter.end();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/ui/") + m_group;
        QDir().mkpath(folder);
        // cleanPath() resolves the ".." step, so the returned path reads plainly in test output.
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + m_name + QStringLiteral(".png"));
        sheet.save(path);
        return path;
    }

private:
    struct Row
    {
        QString title;
        std::vector<QImage> cells;
    };
    QString m_group;
    QString m_name;
    std::vector<Row> m_rows;
};

} // namespace tessary::test
