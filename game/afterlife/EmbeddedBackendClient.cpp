#include "game/afterlife/EmbeddedBackendClient.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "backend/Credentials.h"
#include "backend/ObjectApi.h"
#include "backend/Storage.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

struct EmbeddedBackendClient::Worker {
    std::unique_ptr<backend::Storage> storage;
    std::unique_ptr<backend::StorageConnection> conn;
    std::int64_t installation = 0;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;

    void Loop() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping && jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            try {
                job();
            } catch (const std::exception& e) {
                Log::Error("embedded backend: {}", e.what());
            }
        }
    }

    void Submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
};

namespace {

std::string ErrorOf(const backend::ApiReply& r) {
    nlohmann::json j = ParseJsonLimited(r.body);
    std::string msg =
        j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>() : "";
    return "status " + std::to_string(r.status) + (msg.empty() ? "" : ": " + msg);
}

}  // namespace

EmbeddedBackendClient::EmbeddedBackendClient(const std::filesystem::path& dbFile)
    : worker_(std::make_unique<Worker>()) {
    if (dbFile.has_parent_path()) std::filesystem::create_directories(dbFile.parent_path());
    worker_->storage = backend::Storage::Open("sqlite:" + dbFile.string());
    worker_->conn = worker_->storage->Connect();
    // The database belongs to this installation alone: its first installation is us.
    if (auto me = worker_->conn->FindInstallation(1)) {
        worker_->installation = me->id;
    } else {
        worker_->installation =
            worker_->conn->CreateInstallation(backend::HashSecret(backend::RandomToken(32)));
    }
    worker_->thread = std::thread([w = worker_.get()] { w->Loop(); });
}

EmbeddedBackendClient::~EmbeddedBackendClient() {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->wake.notify_all();
    worker_->thread.join();
}

void EmbeddedBackendClient::Find(const BackendQuery& query, FindCallback done) {
    std::string where = query.WhereJson();
    std::string order = query.OrderText();
    std::string limit = query.limit > 0 ? std::to_string(query.limit) : "";
    worker_->Submit([w = worker_.get(), cls = query.className, where, order, limit, cancel = query.cancel,
                     done = std::move(done)] {
        backend::ApiReply r;
        if (cancel && cancel->load()) {
            DeliverFound(cls, 0, "", "cancelled", done);
            return;
        }
        try {
            r = backend::ObjectApi(*w->conn).Find(cls, where, order, limit);
        } catch (const std::exception& e) {
            r = backend::ApiError(503, e.what());
        }
        DeliverFound(cls, r.status, r.body, r.status == 200 ? std::string() : ErrorOf(r), done);
    });
}

void EmbeddedBackendClient::Save(const BackendObject& object, SaveCallback done) {
    worker_->Submit([w = worker_.get(), cls = object.ClassName(), id = object.ObjectId(),
                     body = object.ChangedFieldsJson(), done = std::move(done)] {
        backend::ObjectApi api(*w->conn);
        backend::ApiReply r;
        try {
            r = id.empty() ? api.Insert(w->installation, cls, body)
                           : api.Update(w->installation, cls, id, body);
        } catch (const std::exception& e) {
            r = backend::ApiError(503, e.what());
        }
        BackendError error;
        if (r.status < 200 || r.status >= 300) error = ErrorOf(r);
        MainThreadQueue::Instance().Post([done, error] {
            if (done) done(error);
        });
    });
}
