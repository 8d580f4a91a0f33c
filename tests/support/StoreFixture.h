#pragma once

#include "models/ModelContext.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessary::test {

// A store in a temporary folder (a real "default.store" file) or in memory, chosen by the test
// parameter; reopen() closes the file and opens it again, as a new launch would.
struct StoreFixture : testing::TestWithParam<bool>
{
    QTemporaryDir folder;
    std::unique_ptr<ModelContext> context;

    bool onDisk() const { return GetParam(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        auto opened = onDisk() ? ModelContext::open(folder.path()) : ModelContext::openInMemory();
        ASSERT_TRUE(opened.has_value()) << qPrintable(opened.error().message());
        context = std::move(*opened);
    }

    // Only meaningful on disk; in memory the same context stays (there is nothing to reopen).
    void reopen()
    {
        if (!onDisk())
            return;
        context.reset();
        auto opened = ModelContext::open(folder.path());
        ASSERT_TRUE(opened.has_value()) << qPrintable(opened.error().message());
        context = std::move(*opened);
    }

    void save()
    {
        auto saved = context->save();
        ASSERT_TRUE(saved.has_value()) << qPrintable(saved.error().message());
    }

    template <typename T> QList<T *> fetchAll(const FetchDescriptor &descriptor = {})
    {
        auto records = context->fetch<T>(descriptor);
        EXPECT_TRUE(records.has_value()) << (records ? "" : qPrintable(records.error().message()));
        return records.value_or(QList<T *>());
    }

    // Runs SQL straight on the store's connection, as damage from outside would.
    void rawSql(const QString &sql)
    {
        QSqlQuery query(context->database());
        ASSERT_TRUE(query.exec(sql)) << qPrintable(sql);
    }
};

inline std::string storeKindName(const testing::TestParamInfo<bool> &info)
{
    return info.param ? "File" : "Memory";
}

} // namespace tessary::test
