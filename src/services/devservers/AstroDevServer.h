#pragma once

#include <QString>
#include <QStringList>

namespace tessary {

// What the program knows about projects built with the Astro site generator. No instances; every
// operation is static.
class AstroDevServer
{
public:
    AstroDevServer() = delete;

    // The configuration file names, in the order they are tried.
    static QStringList configFileNames();

    // True when the folder holds an Astro configuration file (only existence counts; nothing is
    // read or cached). False for the empty text.
    static bool isAstroProject(const QString &folder);
};

} // namespace tessary
