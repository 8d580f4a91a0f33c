/*
 * Each test gets a fresh store in its own temporary folder, and the fixture drives a real wizard
 * sheet through its widgets. SetUp opens the context and installs a chooser that records each
 * panel request and replies with the test's prepared answer. A test must call openWizard before
 * using the accessors or button helpers, since they dereference the sheet unchecked. Input helpers
 * then process events so that results can be checked straight away.
 */
#pragma once

#include "../../ui/Gallery.h"
#include "../../ui/UiTestEnvironment.h"
#include "models/ModelContext.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "ui/overlays/SheetCloseButton.h"
#include "ui/styles/StyledButton.h"
#include "views/wizard/ProjectCreationView.h"
#include "views/wizard/WizardFilePanels.h"
#include "views/wizard/WizardFooter.h"
#include "views/wizard/WizardStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tessary::test {

// A wizard sheet on a real store file in a temporary folder, shown offscreen, with the file panels
// answered by the test.
class WizardTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A failed assertion here leaves SetUp early, yet TearDown still runs, so it must cope
        // with a null context.
        ASSERT_TRUE(m_folder.isValid());
        auto opened = ModelContext::open(m_folder.filePath(QStringLiteral("store")));
        ASSERT_TRUE(opened.has_value());
        m_context = std::move(*opened);
        WizardFilePanels::setChooser([this](const WizardFilePanels::Request &request) {
            lastPanel = request;
            return panelAnswer;
        });
    }

    void TearDown() override
    {
        // The sheet was built on a reference to the context, so it goes first. The chooser
        // captures this fixture and must not outlive it.
        m_sheet.reset();
        WizardFilePanels::setChooser({});
        m_context.reset();
        UiTest::TearDown();
    }

    ProjectCreationView &openWizard(Project *draft = nullptr)
    {
        // Destroys any earlier sheet before building the next, so references from a previous
        // openWizard call dangle. The dismissal count carries over.
        m_sheet.reset();
        m_sheet = std::make_unique<ProjectCreationView>(*m_context, draft, nullptr, [this] { ++dismissals; });
        m_sheet->resize(m_sheet->sizeHint());
        m_sheet->show();
        QApplication::processEvents();
        return *m_sheet;
    }

    ProjectCreationView &sheet() { return *m_sheet; }
    ProjectCreationViewModel &model() { return m_sheet->viewModel(); }
    ModelContext &context() { return *m_context; }
    QString folderPath(const QString &name = QString()) const
    {
        return name.isEmpty() ? m_folder.path() : m_folder.filePath(name);
    }

    QAbstractButton *primary() { return m_sheet->footer()->primaryButton(); }
    QAbstractButton *back() { return m_sheet->footer()->backButton(); }

    // Clicks and lets deferred step changes run.
    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    static void settle()
    {
        // Handling one event may post another, so a single pass could stop short of the final
        // state.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
    }

    // Types as the user does: every character is an edit.
    static void type(QLineEdit *field, const QString &text)
    {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Selecting everything first makes del clear the old content; an empty text therefore just
        // empties the field.
        field->selectAll();
        field->del();
        field->insert(text);
        settle();
    }

    QAbstractButton *dialogButton(const QString &text)
    {
        QMessageBox *dialog = m_sheet->openDialog();
        if (!dialog)
            return nullptr;
        for (QAbstractButton *button : dialog->buttons()) {
            // The match is exact, including any mnemonic ampersand: "&Save" is not found by
            // "Save". Passing the null result to click fails the test.
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    // Waits for a condition that a coroutine of the view model satisfies, without timing the test.
    static bool eventually(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 20000); }

    WizardFilePanels::Request lastPanel;
    // Set this before the action that opens a panel; until then the reply is an empty list.
    QStringList panelAnswer;
    int dismissals = 0;

private:
    // Members are destroyed in reverse order, so the folder outlasts the store opened inside it.
    QTemporaryDir m_folder;
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<ProjectCreationView> m_sheet;
};

} // namespace tessary::test
