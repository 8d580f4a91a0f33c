#pragma once

#include "models/PreferredDatabase.h"
#include "models/PreferredEditor.h"
#include "models/PreferredTerminal.h"
#include "models/ProjectType.h"
#include "models/Stack.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace tessary {

// The icon of a thing the program knows: an "icon-" artwork drawn in the surrounding text colour
// and fitted into `size`, or a symbol. Artwork the icon registry does not hold falls back to the
// symbol. The factories pick the icon of an editor, a terminal, a database client, a project type or
// a runtime provider.
class AssetIcon : public QWidget
{
    Q_OBJECT

public:
    AssetIcon(const std::optional<QString> &customIcon, const QString &symbol, qreal size, QWidget *parent = nullptr);

    static AssetIcon *editor(PreferredEditor editor, qreal size, QWidget *parent = nullptr);
    static AssetIcon *terminal(PreferredTerminal terminal, qreal size, QWidget *parent = nullptr);
    static AssetIcon *database(PreferredDatabase database, qreal size, QWidget *parent = nullptr);
    // `resolvedName` overrides the type's own artwork; a symbol name is drawn at 80 % of `size`.
    static AssetIcon *project(ProjectType type, qreal size, const std::optional<QString> &resolvedName = std::nullopt,
        QWidget *parent = nullptr);
    // A stack's own artwork when it has one, else its symbol fitted into `size`.
    static AssetIcon *stack(const Stack &stack, qreal size, QWidget *parent = nullptr);
    // "apple-container" a server rack, "herd" and "ferncastle" their artwork, anything else a cube.
    static AssetIcon *runtime(const QString &providerId, qreal size = 14, QWidget *parent = nullptr);

    static std::pair<std::optional<QString>, QString> editorIcon(PreferredEditor editor);
    static QString projectIconName(ProjectType type);
    std::optional<QString> customIcon() const { return m_customIcon; }
    QString symbol() const { return m_symbol; }
    // What is drawn: the artwork when the registry has it, else the symbol.
    QString drawnName() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_customIcon;
    QString m_symbol;
    qreal m_size;
    qreal m_symbolScale = 1;
};

} // namespace tessary
