# Front door: `make run` and `make test` set up the machine, build and go.
# Run from the repository root; the program reads data/ relative to it.

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

# Debian packages the build, the program and the headless tests need.
PACKAGES = build-essential cmake pkg-config libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev \
           libegl-dev libegl-mesa0 libgl1-mesa-dri libjpeg62-turbo-dev libspng-dev googletest libgtest-dev \
           libfreetype-dev fonts-dejavu-core xvfb xauth xdotool libassimp-dev \
           libcli11-dev help2man libembree-dev
# Only the tests need these, so `make run` does not install them: openbox and
# x11-utils (xprop, xwininfo) let the end-to-end tests see full-screen and
# framed windows as a desktop shows them; weston runs the program natively on
# Wayland (nested in Xvfb) and as a compositor without an input seat, which
# SDL's Wayland driver crashes on; ImageMagick is the other image decoder the
# readers are checked against; zlib compresses the PNG files the tests write;
# nlohmann-json is the strict JSON parser the inspector's output is checked with.
TEST_PACKAGES = x11-utils openbox weston imagemagick zlib1g-dev nlohmann-json3-dev
BENCH_PACKAGES = libassimp-dev libbullet-dev libstb-dev valgrind libtinyobjloader-dev
FUZZ_PACKAGES  = clang libclang-rt-14-dev zlib1g-dev

.PHONY: all run test bench setup setup-test setup-bench build configure clean test-sanitize uninstall

# glTF: simdjson parses the JSON, libdraco decodes KHR_draco_mesh_compression;
# tinygltf (with the nlohmann-json it parses with) is the loading benchmark's peer.
PACKAGES += libsimdjson-dev libdraco-dev
BENCH_PACKAGES += libtinygltf-dev nlohmann-json3-dev
# Blender's glTF importer needs numpy: the bake benchmark hands Cycles its scene
# that way (the section is skipped where blender itself is not installed).
BENCH_PACKAGES += python3-numpy

all: build

define ensure_packages
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:" $$missing; \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing </dev/null || \
	      { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing </dev/null; }; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install" $$missing; \
	    exit 1; \
	  fi; \
	fi
endef

setup:
	$(call ensure_packages,$(PACKAGES))

setup-test:
	$(call ensure_packages,$(PACKAGES) $(TEST_PACKAGES))

setup-bench:
	$(call ensure_packages,$(PACKAGES) $(BENCH_PACKAGES))

configure: setup
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone (its data is committed), not the tools, tests and pages.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target lumivar
	./$(BUILD)/lumivar

# Removes what the last `cmake --install $(BUILD)` wrote (its manifest) and
# the folders it made; with sudo for a system prefix.
uninstall:
	cmake --build $(BUILD) --target uninstall

test: setup-test build
	LUMIVAR_NONINTERACTIVE=1 ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_ARGS="-DLUMIVAR_SANITIZE=ON $(CMAKE_ARGS)"

bench: setup-bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLUMIVAR_BENCH=ON -DLUMIVAR_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@if [ -x build-bench/bench/run-benchmarks ]; then ./build-bench/bench/run-benchmarks; else echo "no benchmarks built"; fi

clean:
	rm -rf $(BUILD) build-sanitize build-bench $(FUZZ_BUILD)

# Regenerate the committed assets (deterministic).
.PHONY: font room
font: build
	./$(BUILD)/tools/fontgen/lumivar-fontgen data/font.bmp

room: build
	./$(BUILD)/tools/roomgen/lumivar-roomgen data/027model

# Bakes the example scene (light objects, no lightmaps) into BAKE_OUT, which
# `lumivar BAKE_OUT/lit_room.ase` walks through.
BAKE_OUT ?= $(BUILD)/examples/lit_room
.PHONY: bake-example
bake-example: build
	./$(BUILD)/tools/bake/lumivar-bake data/examples/lit_room/lit_room.ase $(BAKE_OUT) --threads 4

# Fuzzing: every reader of outside files under libFuzzer with AddressSanitizer
# and UBSan (clang). Each target runs FUZZ_SECONDS; its corpus grows in
# $(FUZZ_BUILD)/corpus/TARGET from seeds written at run time, and any input
# that crashes, hangs or leaks is kept in $(FUZZ_BUILD)/artifacts. The JPEG
# decoder is built from its Debian source with the same instrumentation when
# the machine's package sources give it (else the system library is used,
# and a line says so).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= fuzz_ase fuzz_bmp fuzz_tga fuzz_jpeg fuzz_png fuzz_fit fuzz_config fuzz_obj fuzz_mtl
# 64 KiB inputs reach every block kind of a scene; 10 s per input is a hang;
# -close_fd_mask=2 keeps the readers' own messages (libjpeg's, the scene's)
# out of the log, the fuzzer's reports stay.
FUZZ_FLAGS   ?= -timeout=10 -rss_limit_mb=2048 -max_len=65536 -close_fd_mask=2 -print_final_stats=1
# The glTF reader's target (JSON and GLB).
FUZZ_TARGETS += fuzz_gltf

.PHONY: fuzz
fuzz:
	$(call ensure_packages,$(PACKAGES) $(FUZZ_PACKAGES))
	@if sh tests/fuzz/fetch_jpeg_source.sh $(FUZZ_BUILD)/jpeg-source; then \
	  echo "JPEG decoder: instrumented, from $(FUZZ_BUILD)/jpeg-source/src"; \
	  jpeg=$(abspath $(FUZZ_BUILD))/jpeg-source/src; \
	else \
	  echo "JPEG decoder: the system library, which the fuzzer cannot see inside"; jpeg=; \
	fi; \
	CC=clang CXX=clang++ cmake -S tests/fuzz -B $(FUZZ_BUILD) -DLUMIVAR_FUZZ_JPEG_SOURCE=$$jpeg
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./$(FUZZ_BUILD)/fuzz_seeds . $(FUZZ_BUILD)/seeds
	@status=0; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/artifacts; \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  ./$(FUZZ_BUILD)/$$t $(FUZZ_FLAGS) -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- \
	    $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/seeds/$$t || { echo "== $$t FAILED"; status=1; }; \
	done; exit $$status

# Long play in whole Scenes: SOAK_FRAMES frames of random input in the
# shipped room and a dense generated one, and fifty rebuilds of the shipped
# room. Minutes, so kept out of `make test`.
SOAK_FRAMES ?= 100000
.PHONY: soak
soak: build
	LUMIVAR_NONINTERACTIVE=1 SDL_VIDEODRIVER=offscreen LUMIVAR_SOAK=1 LUMIVAR_SOAK_FRAMES=$(SOAK_FRAMES) \
	  ./$(BUILD)/tests/robust/robust_scene_test --gtest_filter='SceneSoak.*:SceneRebuilds.*'

# Habits CI keeps: the code in the layout .clang-format gives it, and
# clang-tidy's checks (.clang-tidy) clean over src/ with the flags the build
# uses (its compile_commands.json). clang-format and clang-tidy 14 are
# Debian's.
LINT_PACKAGES = clang-format clang-tidy
.PHONY: format format-check tidy
format:
	$(call ensure_packages,$(LINT_PACKAGES))
	git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i

format-check:
	$(call ensure_packages,$(LINT_PACKAGES))
	git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run --Werror

tidy: build
	$(call ensure_packages,$(LINT_PACKAGES))
	git ls-files 'src/*.cpp' | xargs -P $(JOBS) -n 8 clang-tidy -p $(BUILD) --quiet --warnings-as-errors='*' 2>/dev/null
