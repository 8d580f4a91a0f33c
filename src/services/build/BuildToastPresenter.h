#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tessary {

// One transient notice about a build, as the background creation session shows it.
struct BuildToast
{
    enum class Style { progress, success, error };
    struct Action
    {
        QUuid id;
        QString label;
        std::function<void()> handler;
    };

    QUuid id;
    QString title;
    QString message;
    Style style = Style::progress;
    double fraction = 0; // for `progress`, 0 to 1
    std::optional<QString> fullMessage;
    QList<Action> actions;
    std::optional<QDateTime> startedAt;
    // Run when the toast itself is clicked.
    std::function<void()> primaryAction;
};

// Where build toasts go: the interface's toast service implements it. A toast with the id of one already
// shown replaces it in place; these toasts never dismiss themselves.
class BuildToastPresenter
{
public:
    virtual ~BuildToastPresenter() = default;
    virtual void show(const BuildToast &toast) = 0;
    virtual void dismiss(const QUuid &id) = 0;
};

} // namespace tessary
