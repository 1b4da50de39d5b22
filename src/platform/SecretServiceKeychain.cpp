#include "platform/SecretServiceKeychain.h"

#include "platform/KeychainNames.h"

#include <algorithm>
#include <libsecret/secret.h>
#include <memory>
#include <mutex>
#include <vector>

// This file is built with QT_NO_KEYWORDS: GLib's headers use `signals` as a member name.

namespace pellmora {

namespace {

const char* const serviceAttribute = "service";
const char* const accountAttribute = "account";
const char* const schemaAttribute = "xdg:schema";

// One call at a time: the libsecret proxy is shared by the whole process, and a store
// reading the biometric key on a worker thread may meet a settings screen on the main one.
std::mutex& callLock() {
    static std::mutex lock;
    return lock;
}

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct TableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ServicePtr = std::unique_ptr<SecretService, ObjectUnref>;
using TablePtr = std::unique_ptr<GHashTable, TableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

// A GError that frees itself.
struct Error {
    GError* error = nullptr;
    ~Error() { g_clear_error(&error); }
    GError** out() { return &error; }
};

// The items a search found, released together.
struct Items {
    GList* list = nullptr;
    ~Items() { g_list_free_full(list, g_object_unref); }
    bool empty() const { return list == nullptr; }
    SecretItem* first() const { return SECRET_ITEM(list->data); }
};

// What a failed Secret Service call means, as a KeychainStatus.
int statusOf(const GError* error) {
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CANCELLED:
            return KeychainStatus::userCanceled;
        case G_IO_ERROR_TIMED_OUT:
        case G_IO_ERROR_CLOSED:
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_NOT_CONNECTED:
            return KeychainStatus::notAvailable;
        default:
            return KeychainStatus::ioError;
        }
    }
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return KeychainStatus::interactionNotAllowed;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return KeychainStatus::itemNotFound;
        case SECRET_ERROR_ALREADY_EXISTS:
            return KeychainStatus::duplicateItem;
        default:
            return KeychainStatus::internalComponent;
        }
    }
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return KeychainStatus::authFailed;
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
            return KeychainStatus::notAvailable;
        default:
            return KeychainStatus::internalComponent;
        }
    }
    return KeychainStatus::internalComponent;
}

// A schema naming our items by service and account, plus the extra attribute names of one
// item being stored. The names live as long as the schema.
class Schema {
public:
    explicit Schema(const QStringList& extra = {})
        : name_(KeychainNames::schema().toUtf8()) {
        names_.reserve(extra.size());
        for (const QString& attribute : extra) {
            names_.push_back(attribute.toUtf8());
        }
        schema_.name = name_.constData();
        schema_.flags =
            SECRET_SCHEMA_NONE; // items also carry the schema name, and are matched by it
        schema_.attributes[0] = {serviceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema_.attributes[1] = {accountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        for (std::size_t index = 0; index < names_.size(); ++index) {
            schema_.attributes[index + 2] = {names_[index].constData(),
                                             SECRET_SCHEMA_ATTRIBUTE_STRING};
        }
    }

    // The schema's attribute array ends with an empty entry, and two are ours.
    static constexpr qsizetype maxExtra = 32 - 3;

    const SecretSchema* get() const { return &schema_; }

private:
    QByteArray name_;
    std::vector<QByteArray> names_;
    SecretSchema schema_{};
};

TablePtr attributes(const QString& service, const QString& account) {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup(serviceAttribute), g_strdup(service.toUtf8().constData()));
    g_hash_table_insert(table, g_strdup(accountAttribute), g_strdup(account.toUtf8().constData()));
    return TablePtr(table);
}

ValuePtr secretOf(const Bytes& data) {
    return ValuePtr(secret_value_new(reinterpret_cast<const gchar*>(data.data()),
                                     static_cast<gssize>(data.size()), "application/octet-stream"));
}

// The Secret Service of the session bus. Any failure here means there is none to talk to.
int connect(ServicePtr& service) {
    Error error;
    service.reset(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
    if (service) {
        return KeychainStatus::success;
    }
    return error.error != nullptr && g_error_matches(error.error, G_IO_ERROR, G_IO_ERROR_CANCELLED)
               ? KeychainStatus::userCanceled
               : KeychainStatus::notAvailable;
}

// Every item of ours with this service and account, in any collection.
int search(SecretService* service, const QString& name, const QString& account, Items& found) {
    const Schema schema;
    const TablePtr query = attributes(name, account);
    Error error;
    found.list = secret_service_search_sync(service, schema.get(), query.get(), SECRET_SEARCH_ALL,
                                            nullptr, error.out());
    if (error.error != nullptr) {
        return statusOf(error.error);
    }
    return found.empty() ? KeychainStatus::itemNotFound : KeychainStatus::success;
}

// Connects, then finds every item of ours with this service and account.
int find(ServicePtr& service, const QString& name, const QString& account, Items& found) {
    const int status = connect(service);
    return status == KeychainStatus::success ? search(service.get(), name, account, found) : status;
}

// Unlocks a locked item; the keyring may ask the user for its password.
int unlock(SecretService* service, SecretItem* item) {
    if (!secret_item_get_locked(item)) {
        return KeychainStatus::success;
    }
    GList one{item, nullptr, nullptr};
    Error error;
    const gint unlocked = secret_service_unlock_sync(service, &one, nullptr, nullptr, error.out());
    if (error.error != nullptr) {
        return statusOf(error.error);
    }
    // No error and nothing unlocked: the user dismissed the keyring's prompt.
    return unlocked > 0 ? KeychainStatus::success : KeychainStatus::userCanceled;
}

// Runs `action` on every found item once it is unlocked; the first failure ends the run.
template <class Action> int forEach(SecretService* service, const Items& items, Action action) {
    for (GList* node = items.list; node != nullptr; node = node->next) {
        SecretItem* item = SECRET_ITEM(node->data);
        int status = unlock(service, item);
        if (status == KeychainStatus::success) {
            Error error;
            if (!action(item, error.out())) {
                status = error.error != nullptr ? statusOf(error.error)
                                                : KeychainStatus::internalComponent;
            }
        }
        if (status != KeychainStatus::success) {
            return status;
        }
    }
    return KeychainStatus::success;
}

// Copies the item's attributes, except those that name it.
void readAttributes(SecretItem* item, KeychainItem& found) {
    const TablePtr table(secret_item_get_attributes(item));
    GHashTableIter iterator;
    gpointer key = nullptr;
    gpointer value = nullptr;
    g_hash_table_iter_init(&iterator, table.get());
    while (g_hash_table_iter_next(&iterator, &key, &value)) {
        const QString name = QString::fromUtf8(static_cast<const char*>(key));
        const QString text = QString::fromUtf8(static_cast<const char*>(value));
        if (name == QLatin1String(serviceAttribute)) {
            found.service = text;
        } else if (name == QLatin1String(accountAttribute)) {
            found.account = text;
        } else if (name != QLatin1String(schemaAttribute)) {
            found.attributes.insert(name, text);
        }
    }
}

bool reservedName(const QString& name) {
    return name == QLatin1String(serviceAttribute) || name == QLatin1String(accountAttribute) ||
           name == QLatin1String(schemaAttribute);
}

} // namespace

int SecretServiceKeychain::add(const KeychainItem& item) {
    const QStringList extra = item.attributes.keys();
    if (extra.size() > Schema::maxExtra || std::any_of(extra.begin(), extra.end(), reservedName)) {
        return KeychainStatus::invalidParameter;
    }
    const std::lock_guard lock(callLock());
    ServicePtr service;
    Items existing;
    const int found = find(service, item.service, item.account, existing);
    if (found != KeychainStatus::itemNotFound) {
        return found == KeychainStatus::success ? KeychainStatus::duplicateItem : found;
    }
    const Schema schema(extra);
    const TablePtr table = attributes(item.service, item.account);
    for (auto attribute = item.attributes.begin(); attribute != item.attributes.end();
         ++attribute) {
        g_hash_table_insert(table.get(), g_strdup(attribute.key().toUtf8().constData()),
                            g_strdup(attribute.value().toUtf8().constData()));
    }
    const QByteArray label = (item.service + QStringLiteral(" (") + item.account + ')').toUtf8();
    const ValuePtr value = secretOf(item.data);
    Error error;
    // The default collection is the user's login keyring; the session collection would lose
    // the item at logout.
    if (!secret_service_store_sync(service.get(), schema.get(), table.get(),
                                   SECRET_COLLECTION_DEFAULT, label.constData(), value.get(),
                                   nullptr, error.out())) {
        return error.error != nullptr ? statusOf(error.error) : KeychainStatus::internalComponent;
    }
    return KeychainStatus::success;
}

KeychainResult<KeychainItem> SecretServiceKeychain::copyMatching(const QString& name,
                                                                 const QString& account) {
    const std::lock_guard lock(callLock());
    ServicePtr service;
    Items items;
    if (const int status = find(service, name, account, items); status != KeychainStatus::success) {
        return {status, std::nullopt};
    }
    SecretItem* item = items.first();
    if (const int status = unlock(service.get(), item); status != KeychainStatus::success) {
        return {status, std::nullopt};
    }
    Error error;
    if (!secret_item_load_secret_sync(item, nullptr, error.out())) {
        return {error.error != nullptr ? statusOf(error.error) : KeychainStatus::internalComponent,
                std::nullopt};
    }
    const ValuePtr value(secret_item_get_secret(item));
    if (!value) {
        return {KeychainStatus::interactionNotAllowed,
                std::nullopt}; // locked again before the read
    }
    gsize length = 0;
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(secret_value_get(value.get(), &length));
    KeychainResult<KeychainItem> read{KeychainStatus::success, KeychainItem()};
    readAttributes(item, *read.value);
    read.value->data.assign(bytes, bytes + length);
    return read;
}

int SecretServiceKeychain::update(const QString& name, const QString& account, const Bytes& data) {
    const std::lock_guard lock(callLock());
    ServicePtr service;
    Items items;
    if (const int status = find(service, name, account, items); status != KeychainStatus::success) {
        return status;
    }
    const ValuePtr value = secretOf(data);
    return forEach(service.get(), items, [&](SecretItem* item, GError** error) {
        return secret_item_set_secret_sync(item, value.get(), nullptr, error);
    });
}

int SecretServiceKeychain::remove(const QString& name, const QString& account) {
    const std::lock_guard lock(callLock());
    ServicePtr service;
    Items items;
    if (const int status = find(service, name, account, items); status != KeychainStatus::success) {
        return status;
    }
    return forEach(service.get(), items, [](SecretItem* item, GError** error) {
        return secret_item_delete_sync(item, nullptr, error);
    });
}

} // namespace pellmora
