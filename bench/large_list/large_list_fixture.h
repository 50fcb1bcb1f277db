#pragma once
// The benchmark database of the large lists: an encrypted file with 100,000 products, written
// through the download path as a sync would bring them.
#include "database/engine/database_client.h"

#include <memory>

namespace large_list {

struct BenchmarkDatabase {
    std::shared_ptr<database::engine::SyncDatabase> sync;
    std::unique_ptr<database::engine::DatabaseClient> client;
};

// Opens the file at `path` (made when missing) and fills it up to `products` products.
BenchmarkDatabase openBenchmarkDatabase(const QString& path, int products = 100000);

// The product of number i as the fixture names it ("Rice Premium 00012").
QString productName(int i);

}  // namespace large_list
