#pragma once

namespace tessary {

// Holds Qt's messages while the application object is built. When the platform plugin cannot open
// the display, Qt explains in a few warnings and then aborts; the user gets one line with the reason
// and a clean exit status instead. Once the application stands, the held messages go out as usual.
class StartupMessages
{
public:
    // From here on Qt's messages are held.
    static void hold();
    // Puts the previous handler back and prints what was held.
    static void release();
};

} // namespace tessary
