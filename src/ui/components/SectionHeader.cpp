/*
 * Builds a header row once, in the constructor: title, count pill, caption, then a stretch that
 * pushes the trailing widget to the right edge. The pill is a private widget that paints itself.
 * It takes its text from countPillText() during construction, so the count and suffix are set in
 * the initialiser list before the row is built.
 */
#include "ui/components/SectionHeader.h"

#include "ui/components/ComponentStyle.h"
#include "ui/tokens/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tessary {

namespace {

// The count on a capsule of the text colour, in the window background's colour.
class CountPill : public QWidget
{
public:
    CountPill(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Leaves 6 pixels at each side and 1 above and below: a text 20 wide and 15 high gives 32
        // by 17.
        const QFontMetrics metrics(font12());
        return { metrics.horizontalAdvance(m_text) + 12, metrics.height() + 2 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ComponentStyle::primary());
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setFont(font12());
        QColor text = Theme::windowBackground();
        // Full opacity keeps the digits solid on the capsule even when the window background
        // colour is translucent.
        text.setAlphaF(1);
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    static QFont font12() { return ComponentStyle::font(12); }

    QString m_text;
};

} // namespace

SectionHeader::SectionHeader(const QString &title, std::optional<qint64> count, const QString &countSuffix,
    const QString &caption, QMargins padding, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_count(count)
    , m_countSuffix(countSuffix)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding);
    row->setSpacing(8);
    m_title->setFont(ComponentStyle::font(17));
    row->addWidget(m_title);
    // Tests for presence, not value: a count of 0 still gets a pill reading "0".
    if (count)
        row->addWidget(new CountPill(countPillText(), this));
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption, this);
        label->setFont(ComponentStyle::font(12));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ComponentStyle::tertiary());
        label->setPalette(palette);
        row->addWidget(label);
    }
    row->addStretch(1);
    // Adding the widget to the row makes this header its parent and owner.
    if (trailing)
        row->addWidget(trailing);
}

QString SectionHeader::countPillText() const
{
    if (!m_count)
        return {};
    const QString number = QString::number(*m_count);
    return m_countSuffix.isEmpty() ? number : number + QLatin1Char(' ') + m_countSuffix;
}

} // namespace tessary
