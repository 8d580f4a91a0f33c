#pragma once

#include "app/lifecycle/CompositionRoot.h"
#include "app/lifecycle/ModalAlert.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tessary::test {

// The real program's composition (the engine comes from the test program's main): its store in
// memory, its main window shown offscreen, and alerts answered by the case instead of a modal loop.
class AppFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *key : { "workspaceDestination", "workspacePreviousDestination", "isSidebarCollapsed",
                 "terminalPanelVisible", "terminalPanelHeight", "colorScheme" })
            UserDefaults::standard().remove(QString::fromLatin1(key));
        ContentView::forgetRememberedPlace();
        ModalAlert::setResponder([this](const ModalAlert &alert) {
            alerts.append(alert);
            return answer;
        });
    }

    void TearDown() override
    {
        root.reset();
        ModalAlert::setResponder({});
    }

    void launch()
    {
        root = CompositionRoot::build({ .buildEngine = false, .forTesting = true });
        ASSERT_TRUE(root);
        root->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    MainWindow &window() { return root->mainWindow(); }
    ContentView &content() { return window().content(); }
    QString pageName() const { return root->mainWindow().content().currentPage()->objectName(); }

    template <typename T = QWidget> T *find(const QString &name) { return window().findChild<T *>(name); }

    std::unique_ptr<CompositionRoot> root;
    QList<ModalAlert> alerts;
    // What the next alerts answer: the index of the button.
    int answer = 0;
};

} // namespace tessary::test
