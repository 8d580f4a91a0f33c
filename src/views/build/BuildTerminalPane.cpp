/*
 * Turns a build's growing output text into rows under a painted title bar. Each setOutput call
 * passes the full text to m_follower, which returns the lines to append and whether to start over;
 * finishOutput fetches what the follower still holds back. Both end in refreshPlaceholder, which
 * rewrites the count and shows either the placeholder or the list, with m_hasOutput alone deciding
 * which.
 */
#include "views/build/BuildTerminalPane.h"

#include "ui/components/TerminalOutputList.h"
#include "ui/components/ThinkingSpinner.h"
#include "views/build/BuildViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

namespace {

// The title bar: three window dots, the title and the line count.
class TitleBar : public QWidget
{
public:
    // The pane makes the count label and keeps updating it; adding it to this layout makes the bar
    // its parent.
    explicit TitleBar(QLabel *count, QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(BuildTerminalPane::titleBarHeight);
        auto *row = new QHBoxLayout(this);
        // Keeps the title clear of the painted dots: 12 + 3 * 10 + 2 * 6 = 54 pixels, which is the
        // right edge of the last dot.
        row->setContentsMargins(12 + 3 * 10 + 2 * 6, 0, 12, 0);
        row->setSpacing(8);
        // The secondary style on the always-dark bar.
        const QColor title = QColor::fromRgbF(0.85f, 0.85f, 0.85f, 0.6f);
        row->addStretch(1);
        row->addWidget(BuildViewStyle::label(tr("Terminal"), BuildViewStyle::font(11), title, this));
        row->addStretch(1);
        // A fixed width keeps the title from shifting as the count gains digits.
        count->setFixedWidth(50);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(count);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), BuildViewStyle::terminalTitleBar());
        const QColor dots[] = { QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64) };
        qreal x = 12;
        painter.setPen(Qt::NoPen);
        for (QColor dot : dots) {
            dot.setAlphaF(0.8f);
            painter.setBrush(dot);
            painter.drawEllipse(QRectF(x, (height() - 10) / 2.0, 10, 10));
            // A 10-pixel dot and a 6-pixel gap, so the dots start at 12, 28 and 44.
            x += 16;
        }
    }
};

} // namespace

BuildTerminalPane::BuildTerminalPane(const QString &emptyMessage, QWidget *parent)
    : QWidget(parent)
    , m_count(BuildViewStyle::label(
          QString(), BuildViewStyle::monospacedFont(11), QColor::fromRgbF(0.85f, 0.85f, 0.85f, 0.4f)))
    , m_placeholder(new QWidget)
    , m_spinner(new ThinkingSpinner(16, 2, QColor::fromHsvF(0.6111f, 0.03f, 0.72f)))
    , m_emptyMessage(BuildViewStyle::label(
          emptyMessage, BuildViewStyle::monospacedFont(11), QColor::fromRgbF(0.85f, 0.85f, 0.85f, 0.45f)))
    , m_list(new TerminalOutputList)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleBar(m_count, this));

    auto *placeholder = new QVBoxLayout(m_placeholder);
    placeholder->setContentsMargins(12, 40, 12, 40);
    placeholder->setSpacing(8);
    placeholder->addWidget(m_spinner, 0, Qt::AlignHCenter);
    placeholder->addWidget(m_emptyMessage, 0, Qt::AlignHCenter);
    placeholder->addStretch(1);
    column->addWidget(m_placeholder, 1);
    column->addWidget(m_list, 1);
    // Sets the list's height limit to Qt's largest widget size, so the layout decides how tall it
    // gets.
    m_list->setMaximumListHeight(QWIDGETSIZE_MAX);
    refreshPlaceholder();
}

void BuildTerminalPane::setOutput(const QString &output)
{
    const BuildOutputFollower::Update update = m_follower.follow(output);
    // The reset has to come before the append, or the new lines would be cleared along with the
    // old ones.
    if (update.reset)
        m_list->clear();
    if (!update.lines.isEmpty())
        m_list->appendLines(update.lines);
    // Taken from the text and not from the rows: text that has yielded no line yet already
    // replaces the spinner, and an empty text brings it back.
    m_hasOutput = !output.isEmpty();
    refreshPlaceholder();
}

void BuildTerminalPane::finishOutput()
{
    const QList<TerminalOutputLine> rest = m_follower.flush();
    if (!rest.isEmpty())
        m_list->appendLines(rest);
    refreshPlaceholder();
}

qsizetype BuildTerminalPane::lineCount() const
{
    return m_list->lineCount();
}

QString BuildTerminalPane::countText() const
{
    return m_count->text();
}

bool BuildTerminalPane::showsEmptyMessage() const
{
    return !m_placeholder->isHidden();
}

QString BuildTerminalPane::emptyMessage() const
{
    return m_emptyMessage->text();
}

void BuildTerminalPane::refreshPlaceholder()
{
    m_placeholder->setVisible(!m_hasOutput);
    m_list->setVisible(m_hasOutput);
    m_count->setText(m_hasOutput ? QString::number(m_list->lineCount()) : QString());
}

void BuildTerminalPane::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), BuildViewStyle::terminalBackground());
}

} // namespace tessary
