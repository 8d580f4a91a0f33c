/*
 * Shows the wizard step where the user picks a stored stack or a blank project, and mirrors that
 * choice from the view model. Stacks are fetched into m_stacks, narrowed by the search text, split
 * into sections and turned into row widgets. Clicks write to the view model only; its change
 * signal then leads back to refreshSelection, which moves the radio marks. Starred stacks are held
 * in m_favorites and written to the user defaults, and they help decide which section a stack
 * lands in. A new fetch, a search edit or a star rebuilds the rows, while a change of selection
 * updates the existing ones.
 */
#include "views/wizard/StackStepView.h"

#include "core/RawValue.h"
#include "core/UuidText.h"
#include "models/ModelContext.h"
#include "models/Stack.h"
#include "platform/UserDefaults.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/EmptyState.h"
#include "ui/components/SymbolView.h"
#include "ui/pickers/FloatingMenuPicker.h"
#include "ui/pickers/FloatingMenuPickerContent.h"
#include "ui/styles/FieldBackground.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"
#include "views/wizard/WizardRadioRow.h"
#include "views/wizard/WizardStepHeading.h"
#include "views/wizard/WizardStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessary {

namespace {

// Stacks with these built-in identifiers count as popular even when they are not starred.
const QSet<QString> curatedPopularIds { QStringLiteral("laravel-api"), QStringLiteral("wordpress"),
    QStringLiteral("react") };

// A static site leaves the switch through break and shares the final return, which also covers a
// value outside the listed cases. With no default label, a compiler that checks enum switches can
// point out a type added later.
QString typeSymbol(ProjectType type)
{
    switch (type) {
    case ProjectType::laravel:
        return QStringLiteral("server.rack");
    case ProjectType::tall:
        return QStringLiteral("bolt.fill");
    case ProjectType::wordpress:
        return QStringLiteral("globe");
    case ProjectType::staticSite:
        break;
    }
    return QStringLiteral("doc.text");
}

} // namespace

// The view model is held by reference and must outlive this view. The context may be null, in
// which case the step offers no stacks, only the blank project.
StackStepView::StackStepView(ProjectCreationViewModel &viewModel, ModelContext *context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_context(context)
{
    setAccessibleName(tr("Choose a stack"));
    // A missing defaults entry is read as an empty list, so a first run starts without favourites.
    const QStringList stored
        = UserDefaults::standard().stringList(QString::fromLatin1(favoritesKey)).value_or(QStringList());
    m_favorites = QSet<QString>(stored.begin(), stored.end());

    auto *layout = WizardStyle::column(this, 16);
    layout->addWidget(new WizardStepHeading(
        tr("Choose a stack"), tr("Each stack wires a runtime plus its services. You can adjust versions next."), this));

    auto *searchBox = new QFrame(this);
    searchBox->setObjectName(QStringLiteral("stackSearch"));
    searchBox->setStyleSheet(QStringLiteral("#stackSearch { border: 1px solid %1; border-radius: 8px; }")
                                 .arg(Theme::border().name(QColor::HexArgb)));
    auto *search = WizardStyle::row(8);
    search->setContentsMargins(12, 10, 12, 10);
    searchBox->setLayout(search);
    search->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 14, ComponentStyle::secondary(), searchBox));
    m_search = new QLineEdit(searchBox);
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Search stacks…"));
    m_search->setFont(ComponentStyle::font(14));
    m_search->setStyleSheet(QStringLiteral("background: transparent;"));
    search->addWidget(m_search, 1);
    auto *clear = new QToolButton(searchBox);
    clear->setAutoRaise(true);
    clear->setAccessibleName(tr("Clear search"));
    clear->setText(QStringLiteral("✕"));
    clear->setVisible(false);
    search->addWidget(clear);
    layout->addWidget(searchBox);
    // Clearing the field emits textChanged, so the handler below also hides this button and brings
    // the full list back.
    connect(clear, &QToolButton::clicked, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &text) {
        clear->setVisible(!text.isEmpty());
        rebuildLists();
    });

    // The sections get a container of their own so that rebuildLists can empty it without touching
    // the heading, the search field or the blank row.
    m_lists = new QWidget(this);
    m_listsLayout = WizardStyle::column(m_lists, 16);
    layout->addWidget(m_lists);

    auto *blank = WizardStyle::column(8);
    m_blank = new WizardRadioRow(
        QStringLiteral("doc"), tr("Blank project"), tr("Empty folder — no scaffolding"), false, this);
    connect(m_blank, &QAbstractButton::clicked, this, [this] { selectBlank(); });
    blank->addWidget(m_blank);
    m_typeRow = new QWidget(this);
    auto *typeLayout = WizardStyle::row(8);
    typeLayout->setContentsMargins(40, 0, 0, 0);
    m_typeRow->setLayout(typeLayout);
    typeLayout->addWidget(WizardStyle::sectionLabel(tr("Project type"), m_typeRow));
    typeLayout->addStretch(1);
    QList<PickerOption> types;
    // The options are built from raw values because the handler below turns the picker's string
    // back into a type with fromRawValue.
    for (const ProjectType type :
        { ProjectType::laravel, ProjectType::tall, ProjectType::wordpress, ProjectType::staticSite })
        types.append(PickerOption { rawValue(type), rawValue(type), typeSymbol(type), std::nullopt, {}, {} });
    auto *typePicker = new FloatingMenuPicker(
        QString(), std::nullopt, types, rawValue(m_viewModel.blankProjectType()), 12, m_typeRow);
    typePicker->setObjectName(QStringLiteral("blankProjectType"));
    connect(typePicker, &FloatingMenuPicker::selectionChanged, this, [this](const QString &raw) {
        // A string that matches no type is ignored, and picking the current type again does not
        // write to the view model.
        if (const auto type = fromRawValue<ProjectType>(raw); type && *type != m_viewModel.blankProjectType())
            m_viewModel.setBlankProjectType(*type);
    });
    typeLayout->addWidget(typePicker);
    blank->addWidget(m_typeRow);
    layout->addLayout(blank);

    connect(&m_viewModel, &ProjectCreationViewModel::changed, this, [this](ProjectCreationViewModel::Field field) {
        using F = ProjectCreationViewModel::Field;
        // The select methods do not touch the rows themselves, so the marks follow the choice
        // through this signal, whoever changed the view model.
        if (field == F::selectedStack || field == F::startMode)
            refreshSelection();
    });
    if (m_context) {
        // Changes to records of other entities are ignored; a change to any stack fetches the
        // whole list again.
        connect(m_context, &ModelContext::recordsChanged, this, [this](const QString &entity) {
            if (entity == Stack::entity().entityName())
                reloadStacks();
        });
    }
    // This comes after all widgets exist, because it runs through rebuildLists to
    // refreshSelection, which use the search field, the list container, the blank row and the type
    // row. The default choice follows because it takes the first entry of m_stacks.
    reloadStacks();
    selectDefaultStack();
}

// A built-in stack is keyed by its fixed identifier and any other by its id as text. These strings
// are what the user defaults hold, so changing their form would orphan favourites already saved.
QString StackStepView::favoriteKey(const Stack &stack)
{
    return stack.builtInIdentifier().value_or(uuidText(stack.id()));
}

// Empty text matches every stack. Otherwise the text must occur, in any case, in the name or the
// description: "REACT" finds a stack named "React app". The text is not trimmed, so a single space
// is searched for as it stands.
bool StackStepView::matches(const Stack &stack) const
{
    const QString text = m_search->text();
    return text.isEmpty() || stack.name().contains(text, Qt::CaseInsensitive)
        || stack.stackDescription().contains(text, Qt::CaseInsensitive);
}

// Keeps the order of m_stacks, so the sections built from this result stay sorted by name.
QList<Stack *> StackStepView::searchResults() const
{
    QList<Stack *> result;
    for (Stack *stack : m_stacks) {
        if (matches(*stack))
            result.append(stack);
    }
    return result;
}

// Starts from searchResults, so the search narrows this group too. A star or a curated identifier
// is enough on its own; a stack that has both still appears once.
QList<Stack *> StackStepView::popularStacks() const
{
    QList<Stack *> result;
    for (Stack *stack : searchResults()) {
        const auto builtIn = stack->builtInIdentifier();
        if (m_favorites.contains(favoriteKey(*stack)) || (builtIn && curatedPopularIds.contains(*builtIn)))
            result.append(stack);
    }
    return result;
}

// Takes what popularStacks leaves of the same search results, so a matching stack falls in exactly
// one of the two groups and changing the popular rule needs no change here.
QList<Stack *> StackStepView::otherStacks() const
{
    const QList<Stack *> popular = popularStacks();
    QList<Stack *> result;
    for (Stack *stack : searchResults()) {
        if (!popular.contains(stack))
            result.append(stack);
    }
    return result;
}

// The stack is stored before the mode changes, so a switch from blank never shows stack mode with
// the old selection. The runtime is applied last, once both are in place, and again on every
// click, even on the row already selected.
void StackStepView::selectStack(Stack *stack)
{
    m_viewModel.setSelectedStack(stack);
    if (m_viewModel.startMode() != ProjectStartMode::stack)
        m_viewModel.setStartMode(ProjectStartMode::stack);
    m_viewModel.applyStackRuntime();
}

// Leaves stack mode before dropping the stack, so listeners do not see stack mode with its
// selection just cleared. Each setter is skipped when its value already holds.
void StackStepView::selectBlank()
{
    if (m_viewModel.startMode() != ProjectStartMode::blank)
        m_viewModel.setStartMode(ProjectStartMode::blank);
    if (m_viewModel.selectedStack())
        m_viewModel.setSelectedStack(nullptr);
}

void StackStepView::toggleFavorite(Stack *stack)
{
    const QString key = favoriteKey(*stack);
    // QSet::remove returns false when the key was absent, which is the case where the star has to
    // be added.
    if (!m_favorites.remove(key))
        m_favorites.insert(key);
    QStringList stored(m_favorites.begin(), m_favorites.end());
    // A QSet has no defined order, so sorting makes the stored list the same for the same
    // favourites.
    stored.sort();
    UserDefaults::standard().setStringList(QString::fromLatin1(favoritesKey), stored);
    // A star can move a stack between Popular and All Stacks, so the sections are built anew
    // rather than just changing the star.
    rebuildLists();
}

// Compares ids rather than pointers, so another object for the same record still counts as
// selected. In blank mode no stack is selected, whatever the view model still holds.
bool StackStepView::isStackSelected(const Stack *stack) const
{
    return m_viewModel.startMode() == ProjectStartMode::stack && m_viewModel.selectedStack()
        && m_viewModel.selectedStack()->id() == stack->id();
}

// Acts only in stack mode with nothing chosen, so a choice already in the view model survives
// opening this step. With no stacks the selection stays empty; otherwise it is the first by name.
void StackStepView::selectDefaultStack()
{
    if (!m_viewModel.selectedStack() && m_viewModel.startMode() == ProjectStartMode::stack && !m_stacks.isEmpty())
        m_viewModel.setSelectedStack(m_stacks.first());
}

// Finds the headings by the object name that rebuildLists gives them, which keeps the labels
// inside the rows out of the result.
QStringList StackStepView::sectionTitles() const
{
    QStringList result;
    for (const QLabel *label : m_lists->findChildren<QLabel *>(QStringLiteral("sectionTitle")))
        result.append(label->text());
    return result;
}

// Reads the rows from the widget tree, so there is no second list to keep in step with
// rebuildLists.
QList<WizardRadioRow *> StackStepView::stackRows() const
{
    return WizardStyle::descendants<WizardRadioRow>(m_lists);
}

// The old list is cleared first, so a null context or a failed fetch ends with no stacks rather
// than outdated ones. Drafts are left out by the predicate, and the rows are rebuilt in every
// case.
void StackStepView::reloadStacks()
{
    m_stacks.clear();
    if (m_context) {
        FetchDescriptor descriptor;
        descriptor.predicate = Predicate::equal(QStringLiteral("isDraft"), false);
        descriptor.sortBy = { SortDescriptor { QStringLiteral("name"), true } };
        if (auto fetched = m_context->fetch<Stack>(descriptor))
            m_stacks = *fetched;
    }
    rebuildLists();
}

// Without search text, stacks go under Popular and All Stacks, and a group with no stacks gets no
// heading. With text, all matches go under one Stacks heading, or an empty state takes their
// place. With one starred and one plain stack, for example, two sections show; typing the plain
// one's name leaves a single section with one row.
void StackStepView::rebuildLists()
{
    WizardStyle::clear(m_listsLayout);
    const auto section = [this](const QString &title, const QList<Stack *> &stacks) {
        auto *box = new QWidget(m_lists);
        auto *column = WizardStyle::column(box, 6);
        QLabel *heading = WizardStyle::label(title, 17, ComponentStyle::tertiary(), false, box);
        heading->setObjectName(QStringLiteral("sectionTitle"));
        column->addWidget(heading);
        auto *rows = WizardStyle::column(0);
        for (Stack *stack : stacks) {
            auto *row = new WizardRadioRow(typeSymbol(stack->projectType()), stack->name(),
                ServiceSpec::defaultServicesSummary(stack->projectType(), stack), isStackSelected(stack), box);
            // Lets refreshSelection match a row to the selected stack by id, without keeping a
            // stack pointer in the row.
            row->setProperty("stackId", uuidText(stack->id()));
            // The star is a button of its own inside the row, so clicking it toggles the favourite
            // without selecting the stack.
            auto *star = new QToolButton(row);
            const bool favorite = m_favorites.contains(favoriteKey(*stack));
            star->setObjectName(QStringLiteral("favoriteStar"));
            star->setAutoRaise(true);
            star->setCheckable(true);
            star->setChecked(favorite);
            star->setAccessibleName(tr("Popular"));
            star->setToolTip(favorite ? tr("Remove from Popular") : tr("Add to Popular"));
            star->setText(favorite ? QStringLiteral("★") : QStringLiteral("☆"));
            QPalette palette = star->palette();
            palette.setColor(QPalette::ButtonText,
                favorite ? Theme::warningColor().resolved()
                         : ComponentStyle::withAlpha(ComponentStyle::secondary(), 0.5));
            star->setPalette(palette);
            // The handlers hold the bare stack pointer, so the rows must be replaced whenever
            // m_stacks is; reloadStacks does both together.
            connect(star, &QToolButton::clicked, this, [this, stack] { toggleFavorite(stack); });
            row->addTitleAccessory(star);
            connect(row, &QAbstractButton::clicked, this, [this, stack] { selectStack(stack); });
            rows->addWidget(row);
        }
        column->addLayout(rows);
        m_listsLayout->addWidget(box);
    };
    if (m_search->text().isEmpty()) {
        if (const QList<Stack *> popular = popularStacks(); !popular.isEmpty())
            section(tr("Popular"), popular);
        if (const QList<Stack *> others = otherStacks(); !others.isEmpty())
            section(tr("All Stacks"), others);
    } else if (const QList<Stack *> results = searchResults(); !results.isEmpty()) {
        section(tr("Stacks"), results);
    } else {
        m_listsLayout->addWidget(new EmptyState(QStringLiteral("magnifyingglass"), tr("No stacks match"),
            tr("Try a different search, or start from a blank project."), nullptr, m_lists));
    }
    // With no stacks and no search text nothing was added, and hiding the container lets the outer
    // layout close the gap.
    m_lists->setVisible(m_listsLayout->count() > 0);
    // Also sets the blank row's mark and the type row's visibility, which the constructor leaves
    // to this call.
    refreshSelection();
}

// Changes the marks in place and leaves the row widgets alive. With no selected stack no stack row
// is marked, and the type row shows only in blank mode.
void StackStepView::refreshSelection()
{
    for (WizardRadioRow *row : stackRows()) {
        const QString id = row->property("stackId").toString();
        const Stack *selected = m_viewModel.selectedStack();
        row->setSelected(
            m_viewModel.startMode() == ProjectStartMode::stack && selected && uuidText(selected->id()) == id);
    }
    m_blank->setSelected(m_viewModel.startMode() == ProjectStartMode::blank);
    m_typeRow->setVisible(m_viewModel.startMode() == ProjectStartMode::blank);
}

} // namespace tessary
