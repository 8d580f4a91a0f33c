#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tessary {

class Project;

// A filter the user saved in the sidebar: conditions on a project's status, stack, runtime and name.
// This is the value the projects list applies; editing and storing saved filters is the sidebar's.
struct ProjectFilter
{
    enum class Field { status, stack, runtime, name };
    enum class Operator { is, isNot, contains, doesNotContain };
    enum class MatchMode { all, any };

    struct Condition
    {
        Field field = Field::name;
        Operator op = Operator::is;
        QStringList values;
        bool operator==(const Condition &) const = default;
    };

    struct Rgb
    {
        double red = 0;
        double green = 0;
        double blue = 0;
        bool operator==(const Rgb &) const = default;
    };

    QUuid id = QUuid::createUuid();
    QString name;
    int colorIndex = 0;
    std::optional<Rgb> customColor;
    std::optional<QString> icon;
    MatchMode matchMode = MatchMode::all;
    QList<Condition> conditions;

    // The project's own values for the fields the conditions test.
    struct Subject
    {
        bool isRunning = false;
        QString stackName; // empty without a stack
        QString runtimeName;
        QString name;
    };
    static Subject subjectFor(const Project &project, bool isRunning, const QString &runtimeName);

    // Whether the project passes. No conditions pass every project; "is" with no values passes;
    // "contains" with an empty or missing first value passes. Never fails.
    bool matches(const Subject &subject) const;

    bool operator==(const ProjectFilter &) const = default;
};

} // namespace tessary
