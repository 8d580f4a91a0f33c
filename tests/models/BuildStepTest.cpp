/*
 * Covers build steps and the enums that say where a project comes from and how it starts. A step
 * is equal to another when their identifiers match, whatever else differs, so tests that care
 * about the contents compare field by field. Adapting a step to another host is tried with a small
 * substitute host defined here, which keeps the result independent of the real wording rules.
 */
#include "models/BuildStep.h"
#include "models/ProjectSource.h"
#include "models/ProjectStartMode.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// A Valet-style host with stand-in wording, for the adaptation alone.
struct WordedHost : ValetHost
{
    explicit WordedHost(const ValetHost &host)
        : ValetHost(host)
    { }
    // Works on a copy because replace changes the string in place. The match is case-sensitive, so
    // it touches "Herd" in a text but not the command "herd".
    QString rebrandText(const QString &text) const { return QString(text).replace("Herd", displayName); }
    QString rewriteCommand(const QString &command) const
    {
        // The blank after "herd" is part of the match, so longer words that begin with it stay
        // whole. The parameter hides the member of the same name, hence this->.
        return QString(command).replace("herd ", this->command + ' ');
    }
};

} // namespace

TEST(BuildStepTest, IdentityIsTheIdentifierAlone)
{
    BuildStep step("Install", "shippingbox", "Install it", "npm install", "/tmp/shop");
    EXPECT_FALSE(step.id.isNull());
    EXPECT_EQ(step.status, BuildStep::StepStatus::Case::pending);
    EXPECT_TRUE(step.output.isEmpty());
    EXPECT_FALSE(step.duration || step.resultDetail || step.completionWarning || step.toleratesPartialTransfer);

    // A copy keeps the identifier. It stays equal however its fields change, and its hash must
    // stay equal too, or QSet would keep both as separate entries.
    BuildStep changed = step;
    changed.status = BuildStep::StepStatus::failed("exit 1");
    changed.output = "boom";
    changed.name = "Renamed";
    EXPECT_EQ(changed, step);
    EXPECT_EQ(qHash(changed), qHash(step));
    EXPECT_EQ((QSet<BuildStep> { step, changed }).size(), 1);

    // Built from the same arguments but given an identifier of its own, so it is a different step.
    const BuildStep twin("Install", "shippingbox", "Install it", "npm install", "/tmp/shop");
    EXPECT_NE(twin, step);
}

TEST(BuildStepTest, FailedStatusesCompareByTheirText)
{
    using Status = BuildStep::StepStatus;
    EXPECT_EQ(Status::failed("a"), Status::failed("a"));
    EXPECT_NE(Status::failed("a"), Status::failed("b"));
    // An empty reason does not make a failure look like another status: the case is compared as
    // well as the text.
    EXPECT_NE(Status::failed(""), Status(Status::Case::completed));
    EXPECT_EQ(Status::failed("why").failureReason(), "why");
}

TEST(BuildStepTest, AdaptingForAHostChangesOnlyTheWording)
{
    BuildStep step("Link to Herd", "link", "Register site with Laravel Herd", "herd link --secure", "/tmp/shop");
    // Set away from what a new step has, so that an adaptation which built a new step and forgot
    // these fields would be noticed below.
    step.isOptional = true;
    step.status = BuildStep::StepStatus::Case::completed;

    const BuildStep forHerd = step.adaptedForHost(WordedHost(ValetHost::herd()));
    EXPECT_EQ(forHerd.name, step.name) << "Laravel Herd keeps the step as it is";
    EXPECT_EQ(forHerd.command, step.command);

    const BuildStep adapted = step.adaptedForHost(WordedHost(ValetHost::ferncastle()));
    EXPECT_EQ(adapted.name, "Link to Ferncastle");
    EXPECT_EQ(adapted.stepDescription, "Register site with Laravel Ferncastle");
    EXPECT_EQ(adapted.command, "ferncastle link --secure");
    EXPECT_EQ(adapted.id, step.id);
    // This holds through the identifier alone and proves nothing about the contents, which is why
    // the other fields are checked one at a time.
    EXPECT_EQ(adapted, step);
    EXPECT_EQ(adapted.icon, step.icon);
    EXPECT_EQ(adapted.workingDirectory, step.workingDirectory);
    EXPECT_EQ(adapted.isOptional, step.isOptional);
    EXPECT_EQ(adapted.isEnabled, step.isEnabled);
    EXPECT_EQ(adapted.kind, step.kind);
    EXPECT_EQ(adapted.status, step.status);
}

TEST(ProjectSourceTest, RawValuesMatchExactlyAndTextsFollowTheCases)
{
    EXPECT_EQ(fromRawValue<ProjectSource>("stack"), ProjectSource::stack);
    EXPECT_EQ(fromRawValue<ProjectSource>("importFolder"), ProjectSource::importFolder);
    // Near misses in case, hyphens and blanks, plus the empty string: matching does no tidying of
    // its input.
    for (const char *text : { "Stack", "copy-from-server", "import folder", "" })
        EXPECT_EQ(fromRawValue<ProjectSource>(text), std::nullopt) << text;
    EXPECT_EQ(fromRawValue<ProjectStartMode>("blank"), ProjectStartMode::blank);
    EXPECT_EQ(fromRawValue<ProjectStartMode>("Blank"), std::nullopt);
    EXPECT_EQ(allCases<ProjectStartMode>(), (QList { ProjectStartMode::stack, ProjectStartMode::blank }));

    const QList<ProjectSource> order { ProjectSource::stack, ProjectSource::clone, ProjectSource::copyFromServer,
        ProjectSource::importFolder };
    EXPECT_EQ(allCases<ProjectSource>(), order);
    // The titles and labels are matched to the cases by position, so these lists must follow the
    // same order as the one above.
    const QStringList titles { "Start from a Stack", "Clone a Git repository", "Clone from SSH",
        "Import a local folder" };
    const QStringList labels { "Stack", "Repository", "Server", "Folder" };
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(title(order[i]), titles[i]);
        EXPECT_EQ(shortLabel(order[i]), labels[i]);
        EXPECT_FALSE(summary(order[i]).isEmpty());
    }
    EXPECT_EQ(summary(ProjectSource::copyFromServer),
        QString::fromUtf8("Pull a live site's files and database down over SSH \xe2\x80\x94 its production "
                          "environment comes pre-wired."));
}
