/*
 * Answers the game's backend queries and saves from a local SQLite database. The constructor opens
 * the file and settles which installation this is. Find and Save copy what they need into a job
 * for the worker, which calls the object API and posts the result to the main thread. The jobs
 * share ownership of the Backend, so the connection lasts as long as any of them.
 */
#include "game/afterlife/EmbeddedBackendClient.h"

#include <nlohmann/json.hpp>

#include "backend/Credentials.h"
#include "backend/ObjectApi.h"
#include "backend/Storage.h"
#include "engine/DataSync.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

// The database and this installation's id, shared with the jobs queued on the worker.
struct EmbeddedBackendClient::Backend {
    // Declared before the connection so that it is destroyed after it.
    std::unique_ptr<backend::Storage> storage;
    std::unique_ptr<backend::StorageConnection> conn;
    std::int64_t installation = 0;
};

namespace {

// Gives "status 503: reason" when the reply's body carries an error text, and plain "status 503"
// otherwise.
std::string ErrorOf(const backend::ApiReply& r) {
    nlohmann::json j = ParseJsonLimited(r.body);
    std::string msg =
        j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>() : "";
    return "status " + std::to_string(r.status) + (msg.empty() ? "" : ": " + msg);
}

}  // namespace

EmbeddedBackendClient::EmbeddedBackendClient(const std::filesystem::path& dbFile)
    : backend_(std::make_shared<Backend>()), worker_(std::make_unique<BackgroundWorker>()) {
    worker_->SetName("embedded backend");
    if (dbFile.has_parent_path()) std::filesystem::create_directories(dbFile.parent_path());
    backend_->storage = backend::Storage::Open("sqlite:" + dbFile.string());
    backend_->conn = backend_->storage->Connect();
    // The database belongs to this installation alone: its first installation is us.
    if (auto me = backend_->conn->FindInstallation(1)) {
        backend_->installation = me->id;
    } else {
        // Only the hash is stored and the token itself is dropped; later runs find the
        // installation by its id.
        backend_->installation =
            backend_->conn->CreateInstallation(backend::HashSecret(backend::RandomToken(32)));
        DataSync::Written();
    }
}

EmbeddedBackendClient::~EmbeddedBackendClient() {
    worker_.reset();  // finishes the jobs already queued
}

void EmbeddedBackendClient::Find(const BackendQuery& query, FindCallback done) {
    std::string where = query.WhereJson();
    std::string order = query.OrderText();
    std::string limit = query.limit > 0 ? std::to_string(query.limit) : "";
    worker_->Submit([w = backend_, cls = query.className, where, order, limit, cancel = query.cancel,
                     done = std::move(done)] {
        backend::ApiReply r;
        // The token is looked at once, when the job starts; a query already under way runs to its
        // end.
        if (cancel && cancel->load()) {
            DeliverFound(cls, 0, "", "cancelled", done);
            return;
        }
        try {
            r = backend::ObjectApi(*w->conn).Find(cls, where, order, limit);
        } catch (const std::exception& e) {
            // An exception becomes an ordinary 503 reply, so the callback still gets its answer.
            r = backend::ApiError(503, e.what());
        }
        DeliverFound(cls, r.status, r.body, r.status == 200 ? std::string() : ErrorOf(r), done);
    });
}

void EmbeddedBackendClient::Save(const BackendObject& object, SaveCallback done) {
    worker_->Submit([w = backend_, cls = object.ClassName(), id = object.ObjectId(),
                     body = object.ChangedFieldsJson(), done = std::move(done)] {
        backend::ObjectApi api(*w->conn);
        backend::ApiReply r;
        try {
            // An empty id marks a record that was never saved, which is inserted; otherwise only
            // its changed fields are sent as an update.
            r = id.empty() ? api.Insert(w->installation, cls, body)
                           : api.Update(w->installation, cls, id, body);
        } catch (const std::exception& e) {
            r = backend::ApiError(503, e.what());
        }
        BackendError error;
        // Any 2xx status is a success here, whereas DeliverFound accepts 200 alone.
        if (r.status < 200 || r.status >= 300) error = ErrorOf(r);
        DataSync::Written();
        MainThreadQueue::Instance().Post([done, error] {
            if (done) done(error);
        });
    });
}
