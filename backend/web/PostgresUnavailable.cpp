#include <stdexcept>

#include "backend/Storage.h"

namespace backend {

// A page cannot reach a database server: the browser build opens SQLite files only.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string&, const StorageOptions&) {
    throw std::runtime_error("PostgreSQL storage is not available in the browser build");
}

}  // namespace backend
