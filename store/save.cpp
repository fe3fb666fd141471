/*
 * Writes a store's cache to its file and marks the store in sync only after the replacement
 * succeeded, so a failure at any earlier step leaves the flag as it was.
 */
#include "store/save.h"

#include "platform/services/log.h"
#include "store/file_io.h"

namespace zib::store {

Status save_store_file(StoreData& data) {
  // Reports success without writing: the path belongs to another store object, whose file this
  // older cache must not overwrite.
  if (data.retired) return {};
  const auto dir = data.path.parent_path();
  if (dir.empty() || !data.path.has_filename()) return err("invalid store path");
  if (auto made = make_store_dirs(data.folder, dir); !made) return err(made.error().message);
  auto bytes = data.serializer(data.cache);
  if (!bytes) return err("Failed to serialize store. " + bytes.error());
  if (auto written = replace_file_atomically(data.folder, data.path, *bytes); !written)
    return err(written.error().message);
  data.in_sync = true;
  return {};
}

void save_or_log(StoreData& data) { log_failed_save(data, save_store_file(data)); }

void log_failed_save(const StoreData& data, const Status& saved) {
  if (!saved) log::warn("store", "store file " + data.path.string() + " could not be saved: " + saved.error());
}

}  // namespace zib::store
