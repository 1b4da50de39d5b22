#pragma once

#include "i18n/Sentences.h"
#include "records/VaultError.h"
#include "store/QtText.h"
#include "store/VaultStore.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

namespace pellmora {

// Lets an edit the screen does not wait for run to its end; its failure goes to the
// store's message, which the screens show.
inline QCoro::Task<> reportingFailure(QPointer<VaultStore> store, QCoro::Task<> edit) {
    try {
        co_await std::move(edit);
    } catch (const std::exception& error) {
        if (store) {
            store->setMessage(i18n::describe(error));
        }
    }
}

} // namespace pellmora
