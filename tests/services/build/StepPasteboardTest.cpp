/*
 * Keeps one copied build step and hands out pastes of it. copyStep stores the step as it is at
 * that moment and signals the change; each pasteStep returns its contents under a new id, and
 * gives nothing while no step has been copied.
 */
#include "services/build/StepPasteboard.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tessary;

TEST(StepPasteboardTest, CopiesAndPastesGetIdentitiesOfTheirOwn)
{
    StepPasteboard pasteboard;
    QSignalSpy changed(&pasteboard, &StepPasteboard::copiedStepChanged);
    EXPECT_FALSE(pasteboard.hasCopiedStep());
    EXPECT_EQ(pasteboard.pasteStep(), std::nullopt);

    StackStep original { QUuid::createUuid(), "Install", "shippingbox", "npm", "npm install", true, false, 4 };
    pasteboard.copyStep(original);
    EXPECT_TRUE(pasteboard.hasCopiedStep());
    EXPECT_EQ(changed.size(), 1);
    original.command = "edited after the copy";

    const auto first = pasteboard.pasteStep();
    const auto second = pasteboard.pasteStep();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id);
    EXPECT_NE(first->id, original.id);
    // A paste differs in id from the original, from the stored copy and from the other paste, so
    // several pastes can stand in one list without sharing an identity.
    EXPECT_NE(first->id, pasteboard.copiedStep()->id);
    for (const StackStep &pasted : { *first, *second }) {
        EXPECT_EQ(pasted.name, "Install");
        EXPECT_EQ(pasted.icon, "shippingbox");
        EXPECT_EQ(pasted.stepDescription, "npm");
        EXPECT_EQ(pasted.command, "npm install") << "editing the original changes nothing pasted";
        EXPECT_TRUE(pasted.isOptional);
        EXPECT_FALSE(pasted.isEnabled);
        EXPECT_EQ(pasted.sortOrder, 4);
    }
    EXPECT_TRUE(pasteboard.hasCopiedStep()) << "a copied step stays until the next copy";
}
