// Recorded drawing of a Model: what Model::draw and Model::drawMultitextured
// send, compiled once per configuration into a display list and replayed
// while the model and the configuration stay the same.
//
// Contract:
// - draw and drawMultitextured take the Model's own arguments and leave the
//   same picture and the same OpenGL state behind as the Model's operations
//   called at that moment (pixel for pixel: the list holds the very calls).
// - Material colours without lighting are not recorded: those frames are
//   drawn in immediate mode (a recorded colour would be interpolated per
//   vertex and could round differently).
// - A configuration is the arguments together with everything the immediate
//   path reads when it runs: whether lighting is on, the colours it saves and
//   restores (front material when lit, current colour when not, only when
//   materials are applied), the multitexturing and anisotropy state of the
//   extension layer and the model's texture names.
// - The model is watched by its objects' arrays and counts, its materials'
//   values and its textures: replacing any of them records afresh. Positions,
//   normals or coordinates edited in place inside the same arrays are not
//   noticed: call invalidate() after doing that.
// - Needs the OpenGL context that draws, current, for every call and for the
//   destructor (which deletes the lists).
//
// Cost: the first draw of a configuration costs one immediate-mode pass
// while it records (the object-wise calls record every object, drawn or
// not); later ones cost one list call, a few state queries and
// a look over the model's objects and materials (no per-face work). At most
// kMaxRecordings lists are kept (least recently used goes first), each about
// as large as the vertex data it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Model;

class ModelDrawCache {
public:
    // A frame uses at most two configurations (the two-pass lightmap path);
    // the rest is room for the menu's options without recording every frame.
    static constexpr size_t kMaxRecordings = 8;

    ModelDrawCache() = default;
    ~ModelDrawCache();
    ModelDrawCache(const ModelDrawCache&) = delete;
    ModelDrawCache& operator=(const ModelDrawCache&) = delete;

    void draw(Model& model, int mode, int applyMaterial, int channel, int flatNormals, int wireFrame);
    void drawMultitextured(Model& model, int mode, int applyMaterial, int flatNormals, int wireFrame);
    // The Model's drawObjects and drawMultitexturedObjects over `order`: each
    // object is recorded into a list of its own (one configuration records
    // them all), and a frame calls the lists of the objects it lists, in its
    // order, in one call.
    void drawObjects(Model& model, int mode, int applyMaterial, int channel, int flatNormals, int wireFrame,
                     const std::vector<int32_t>& order);
    void drawMultitexturedObjects(Model& model, int mode, int applyMaterial, int flatNormals, int wireFrame,
                                  const std::vector<int32_t>& order);

    // Forget every recording (deletes the lists).
    void invalidate();
    // Recordings held now, and recordings made since construction.
    size_t recordings() const { return entries_.size(); }
    size_t recordingsMade() const { return made_; }

private:
    struct Entry {
        std::vector<uint32_t> key;
        unsigned int list = 0;  // the first of `lists` consecutive lists
        unsigned int lists = 1;
        uint64_t lastUse = 0;
    };
    // The entry of `key`, recorded by record(list base) into `lists` lists
    // when there is none; null when no list could be had.
    template <typename Record>
    const Entry* find(Model& model, const std::vector<uint32_t>& key, unsigned int lists, Record record);
    template <typename Record>
    void replay(Model& model, std::vector<uint32_t>& key, Record record);
    template <typename Record>
    void replayObjects(Model& model, const std::vector<int32_t>& order, Record record);

    std::vector<Entry> entries_;
    std::vector<uint32_t> watched_;  // the model as it was when the recordings were made
    std::vector<uint32_t> key_;      // scratch, reused every call
    std::vector<uint32_t> now_;      // scratch: the model as it is
    uint64_t clock_ = 0;
    size_t made_ = 0;
};
