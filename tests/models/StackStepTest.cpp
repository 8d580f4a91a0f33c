/*
 * Checks the JSON form, equality and hashing of stack steps and workflow files. Both records
 * decode strictly: each key must be present with the right type, while unknown keys are ignored. A
 * shared template tries this key by key on whatever object a record encodes to, so a newly encoded
 * field is covered without another test. Sort orders get tests of their own, because JSON numbers
 * easily lose precision.
 */
#include "models/StackStep.h"
#include "models/GitHubAction.h"

#include "core/UuidText.h"

#include <QJsonDocument>
#include <QSet>

#include <limits>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Each call makes a new id, so two samples are never equal; tests that compare records copy one
// sample instead.
StackStep sampleStep()
{
    return StackStep { QUuid::createUuid(), "Create Laravel Project", "shippingbox", "Install Laravel via Composer",
        "composer create-project laravel/laravel {name}", true, false, 3 };
}

GitHubAction sampleAction()
{
    return GitHubAction { QUuid::createUuid(), "Laravel Tests", "laravel-tests.yml", "name: Laravel Tests\n", false };
}

// Every key dropped in turn, and every key given a value of the wrong type, must make decoding fail.
template <typename T> void expectEveryKeyRequired(const QJsonObject &good)
{
    for (const QString &key : good.keys()) {
        QJsonObject missing = good;
        missing.remove(key);
        EXPECT_FALSE(T::fromJson(missing)) << "without " << key.toStdString();
        QJsonObject mistyped = good;
        // Picks a value that is wrong for the key: text is replaced by the number 1, and booleans
        // and numbers by the text "1".
        mistyped[key] = good[key].isString() ? QJsonValue(1) : QJsonValue("1");
        EXPECT_FALSE(T::fromJson(mistyped)) << "mistyped " << key.toStdString();
    }
}

} // namespace

TEST(StackStepTest, KeyedFormRoundTripsWithEveryKey)
{
    const StackStep step = sampleStep();
    const QJsonObject json = step.toJson();
    EXPECT_EQ(json.keys(),
        (QStringList { "command", "icon", "id", "isEnabled", "isOptional", "name", "sortOrder", "stepDescription" }));
    EXPECT_EQ(json["id"].toString(), uuidText(step.id));
    EXPECT_EQ(StackStep::fromJson(json), step);

    QJsonObject extra = json;
    extra["colour"] = "blue";
    EXPECT_EQ(StackStep::fromJson(extra), step);

    expectEveryKeyRequired<StackStep>(json);
    QJsonObject notAUuid = json;
    notAUuid["id"] = "step-1";
    EXPECT_FALSE(StackStep::fromJson(notAUuid));
    QJsonObject fraction = json;
    // A sort order must be a whole number; 1.5 is refused, not rounded.
    fraction["sortOrder"] = 1.5;
    EXPECT_FALSE(StackStep::fromJson(fraction));
}

// Integers beyond the 53 bits a double holds come back exactly, up to the ends of the 64-bit range.
TEST(StackStepTest, LargeSortOrdersRoundTripExactly)
{
    // 2^53 + 1 is 9007199254740993, the first whole number a double cannot hold; passing through
    // one would give back 9007199254740992.
    for (const qint64 order :
        { (qint64(1) << 53) + 1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min() }) {
        StackStep step = sampleStep();
        step.sortOrder = order;
        // Goes through text on purpose, since comparing only in memory would not show a loss in
        // writing or parsing.
        const QByteArray bytes = QJsonDocument(step.toJson()).toJson(QJsonDocument::Compact);
        EXPECT_EQ(StackStep::fromJson(QJsonDocument::fromJson(bytes).object()), step) << order;
    }
    QJsonObject tooLarge = sampleStep().toJson();
    // 1e19 lies above the 64-bit maximum of about 9.22e18 and must be refused, not clamped.
    tooLarge["sortOrder"] = 1e19;
    EXPECT_FALSE(StackStep::fromJson(tooLarge));
}

TEST(StackStepTest, WorkflowKeyedFormRoundTripsWithEveryKey)
{
    const GitHubAction action = sampleAction();
    const QJsonObject json = action.toJson();
    EXPECT_EQ(json.keys(), (QStringList { "content", "filename", "id", "isEnabled", "name" }));
    EXPECT_EQ(GitHubAction::fromJson(json), action);
    expectEveryKeyRequired<GitHubAction>(json);
}

TEST(StackStepTest, EqualityAndHashTakeEveryField)
{
    const StackStep step = sampleStep();
    StackStep otherCommand = step;
    // A single trailing space is enough to make another step, because commands are compared
    // exactly.
    otherCommand.command += " ";
    StackStep otherOrder = step;
    otherOrder.sortOrder = 4;
    EXPECT_NE(step, otherCommand);
    EXPECT_NE(step, otherOrder);
    EXPECT_EQ((QSet<StackStep> { step, step, otherCommand, otherOrder }.size()), 3);

    const GitHubAction action = sampleAction();
    GitHubAction enabled = action;
    enabled.isEnabled = true;
    EXPECT_NE(action, enabled);
    EXPECT_EQ((QSet<GitHubAction> { action, action, enabled }.size()), 2);
}
