#include "store/save.h"

#include "store/file_io.h"

namespace zib::store {

Status save_store_file(StoreData& data) {
  if (data.retired) return {};
  const auto dir = data.path.parent_path();
  if (dir.empty() || !data.path.has_filename()) return err("invalid store path");
  if (auto made = make_store_dirs(data.folder, dir); !made) return err(made.error().message);
  auto bytes = data.serializer(data.cache);
  if (!bytes) return err("Failed to serialize store. " + bytes.error());
  if (auto written = replace_file_atomically(data.path, *bytes); !written) return err(written.error().message);
  data.in_sync = true;
  return {};
}

}  // namespace zib::store
