#include "models/WordPressLayout.h"

namespace tessary {

QString contentDirectory(WordPressLayout layout)
{
    return layout == WordPressLayout::bedrock ? QStringLiteral("web/app") : QStringLiteral("wp-content");
}

} // namespace tessary
