#pragma once

namespace tessary::internal {

// The points of a .env rewrite at which a test may stop the process, to see what a crash there leaves.
enum class EnvFileWriteStage {
    contentWritten, // the whole new text is in the temporary and on disk, nothing is linked yet
    temporaryNamed, // the temporary has its name, the rename is next
};

// Test seam of replaceProjectEnvFile; the application never sets it.
struct EnvFileWriteProbe
{
    void (*atStage)(EnvFileWriteStage stage) = nullptr;
    // Writes through a named temporary from the start, as on file systems without unnamed ones.
    bool namedTemporaryOnly = false;
};

EnvFileWriteProbe &envFileWriteProbe();

} // namespace tessary::internal
