/*
 * Holds an optional artwork name beside a symbol name and decides at paint time which of the two
 * to draw. The factories translate a program value into such a pair and return a new widget whose
 * lifetime follows Qt parenting, so a caller that passes no parent owns it. The widget's size is
 * fixed at construction, and drawing happens in a centred square in the palette's text colour.
 */
#include "ui/components/AssetIcon.h"

#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"

#include <QPainter>

namespace tessary {

AssetIcon::AssetIcon(const std::optional<QString> &customIcon, const QString &symbol, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_customIcon(customIcon)
    , m_symbol(symbol)
    , m_size(size)
{
    // sizeHint reads m_size, which the initialiser list has set by now. Mouse events pass through
    // to the widget behind, so an icon placed on a button doesn't block its clicks.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::pair<std::optional<QString>, QString> AssetIcon::editorIcon(PreferredEditor editor)
{
    switch (editor) {
    case PreferredEditor::vscode:
        return { QStringLiteral("icon-vscode"), QStringLiteral("chevron.left.forwardslash.chevron.right") };
    case PreferredEditor::cursor:
        return { QStringLiteral("icon-cursor"), QStringLiteral("cursorarrow.rays") };
    case PreferredEditor::zed:
        return { QStringLiteral("icon-zed"), QStringLiteral("bolt") };
    case PreferredEditor::phpstorm:
        return { QStringLiteral("icon-phpstorm"), QStringLiteral("hammer") };
    case PreferredEditor::sublime:
        return { QStringLiteral("icon-sublime-text"), QStringLiteral("text.alignleft") };
    case PreferredEditor::xcode:
        return { QStringLiteral("icon-xcode"), QStringLiteral("hammer") };
    case PreferredEditor::terminal:
        break;
    }
    return { std::nullopt, QStringLiteral("terminal") };
}

AssetIcon *AssetIcon::editor(PreferredEditor editor, qreal size, QWidget *parent)
{
    const auto [custom, symbol] = editorIcon(editor);
    return new AssetIcon(custom, symbol, size, parent);
}

AssetIcon *AssetIcon::terminal(PreferredTerminal terminal, qreal size, QWidget *parent)
{
    // The enum's numeric value is the index, so this order must follow the declaration of
    // PreferredTerminal, and a new terminal needs an entry here.
    static const char *const names[]
        = { "icon-terminal", "icon-iterm", "icon-warp", "icon-kitty", "icon-alacritty", "icon-ghostty" };
    return new AssetIcon(QString::fromLatin1(names[int(terminal)]), QStringLiteral("terminal"), size, parent);
}

AssetIcon *AssetIcon::database(PreferredDatabase database, qreal size, QWidget *parent)
{
    return new AssetIcon(iconName(database), QStringLiteral("cylinder.split.1x2"), size, parent);
}

QString AssetIcon::projectIconName(ProjectType type)
{
    switch (type) {
    case ProjectType::laravel:
        return QStringLiteral("icon-laravel");
    case ProjectType::tall:
        return QStringLiteral("icon-livewire");
    case ProjectType::wordpress:
        return QStringLiteral("icon-wordpress");
    case ProjectType::staticSite:
        break;
    }
    return QStringLiteral("icon-html");
}

AssetIcon *AssetIcon::project(ProjectType type, qreal size, const std::optional<QString> &resolvedName, QWidget *parent)
{
    const QString name = resolvedName.value_or(projectIconName(type));
    // The prefix tells artwork from a symbol name. A plain symbol gets no artwork and is scaled
    // down at paint time: at size 20 it is drawn 16 wide, inside a widget that still measures 20.
    if (name.startsWith(QLatin1String("icon-")))
        return new AssetIcon(name, QStringLiteral("folder"), size, parent);
    auto *icon = new AssetIcon(std::nullopt, name, size, parent);
    icon->m_symbolScale = 0.8;
    return icon;
}

AssetIcon *AssetIcon::stack(const Stack &stack, qreal size, QWidget *parent)
{
    return new AssetIcon(stack.customIcon(), stack.icon(), size, parent);
}

AssetIcon *AssetIcon::runtime(const QString &providerId, qreal size, QWidget *parent)
{
    if (providerId == QLatin1String("apple-container"))
        return new AssetIcon(std::nullopt, QStringLiteral("server.rack"), size, parent);
    if (providerId == QLatin1String("herd"))
        return new AssetIcon(QStringLiteral("icon-herd"), QStringLiteral("cube"), size, parent);
    if (providerId == QLatin1String("ferncastle"))
        return new AssetIcon(QStringLiteral("icon-ferncastle"), QStringLiteral("cube"), 14, parent);
    return new AssetIcon(std::nullopt, QStringLiteral("cube"), size, parent);
}

QString AssetIcon::drawnName() const
{
    if (m_customIcon && IconRegistry::shared().contains(*m_customIcon))
        return *m_customIcon;
    return m_symbol;
}

QSize AssetIcon::sizeHint() const
{
    return { qCeil(m_size), qCeil(m_size) };
}

void AssetIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale applies to the symbol and not to artwork. It stays 1 outside the symbol branch of
    // project, so a "folder" standing in for missing artwork fills the whole size.
    const qreal side = m_size * (drawnName() == m_symbol ? m_symbolScale : 1);
    // The widget's side is rounded up, so with a size of 13.5 and no scaling it is 14 and the box
    // starts at 0.25.
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    SymbolImage::paint(painter, box, drawnName(), palette().color(QPalette::WindowText));
}

} // namespace tessary
