#pragma once

#include "models/Stack.h"

#include <memory>
#include <vector>

namespace tessary {

class ModelContext;
class Project;

// The eleven stack templates that come with the program, in catalogue order: Laravel API, TALL Stack,
// Statamic, WordPress, WooCommerce, Web Components, JAMstack, React, NativePHP, Electron, Tauri. Every
// call builds new, unsaved stacks with new identities; the catalogue keeps nothing.
//
// The one instance (built by the composition root) installs the catalogue as the stacks' built-in
// builder for as long as it lives, so a stored built-in stack finds its catalogue entry (the repair of
// outdated scaffold commands at launch).
//
// Commands hold the placeholders "{name}", "{site_url}" and "{wp_…}" that the step generation fills.
// The WordPress commands read the local database login from LocalDatabaseLogin's variables and take
// every password on standard input, never as an argument.
class BuiltInStackCatalogue
{
public:
    BuiltInStackCatalogue();
    ~BuiltInStackCatalogue();
    BuiltInStackCatalogue(const BuiltInStackCatalogue &) = delete;
    BuiltInStackCatalogue &operator=(const BuiltInStackCatalogue &) = delete;

    static BuiltInStackCatalogue &shared();

    static constexpr int count = 11;

    static std::vector<std::unique_ptr<Stack>> builtInStacks();
    // The entry at a catalogue index (0 to 10); null for any other.
    static std::unique_ptr<Stack> builtInStack(int index);

    static std::unique_ptr<Stack> builtInLaravelAPI();
    static std::unique_ptr<Stack> builtInTALLStack();
    static std::unique_ptr<Stack> builtInStatamic();
    static std::unique_ptr<Stack> builtInWordPress();
    static std::unique_ptr<Stack> builtInWooCommerce();
    static std::unique_ptr<Stack> builtInWebComponents();
    static std::unique_ptr<Stack> builtInJAMstack();
    static std::unique_ptr<Stack> builtInReact();
    static std::unique_ptr<Stack> builtInNativePHP();
    static std::unique_ptr<Stack> builtInElectron();
    static std::unique_ptr<Stack> builtInTauri();

private:
    Stack::BuiltInBuilder m_previousBuilder;
};

} // namespace tessary
