// The ASCII export through the layer: the program's own reader, unchanged,
// for the Model; its lights and cameras beside it.
#include "model/model.h"
#include "scenefile/scenefile_local.h"

namespace scenefile {

int readAseScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info) {
    info.format = Format::Ase;
    info.swapAxes = 1;
    info.scale = 0.1f;  // the export's tenths of a metre
    return model.readFile(path, options.loadLightmaps);
}

}  // namespace scenefile
