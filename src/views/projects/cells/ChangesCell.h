#pragma once

#include "views/projects/cells/RowCellTypes.h"

#include <QWidget>

#include <optional>

namespace tessary {

// A project's git changes: blocks and "+n -m" for changed lines, else "n files changed" or
// "No changes", and the branch below when it is not main or master; "—" without git information.
class ChangesCell : public QWidget
{
    Q_OBJECT

public:
    explicit ChangesCell(const std::optional<GitInfo> &info, QWidget *parent = nullptr);

    void setInfo(const std::optional<GitInfo> &info);

    // 999 → "999", 1,000 → "1k", 1,500 → "1.5k", 9,960 → "10k", 12,345 → "12k".
    static QString compactCount(qint64 count);
    // The status line's text: "—", "+12 -3", "2 files changed" or "No changes".
    static QString statusText(const std::optional<GitInfo> &info);
    // The branch shown under the status, or none for main, master and no branch.
    static std::optional<QString> shownBranch(const std::optional<GitInfo> &info);

private:
    void rebuild();

    std::optional<GitInfo> m_info;
};

} // namespace tessary
