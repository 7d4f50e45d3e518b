# make run: install what is missing, build, start the application.
# make test: install what is missing, build, run every test; window tests each
# start an X server of their own.
# make shots: the same for the screenshots, saved in build/capturas/.
BUILD ?= build
JOBS ?= $(shell nproc)
XVFB = xvfb-run -a -s "-screen 0 1600x1000x24"

# Ninja, not Unix Makefiles: with Makefiles, Qt 6.4 regenerates every QML
# module's metatypes on each build (its AUTOMOC json extraction is a target
# that always runs and rewrites its list), so an unchanged tree recompiled the
# type registrations and QML caches and relinked everything. A build folder
# made by another generator is started afresh.
define configure_in
	@if [ -f $(1)/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(1)/CMakeCache.txt; then rm -rf $(1); fi
	@cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2) >/dev/null
endef

.PHONY: all deps configure build run test shots clean

all: build

deps:
	@scripts/install-deps

configure: deps
	$(call configure_in,$(BUILD),$(CMAKE_ARGS))

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/varrelo $(ARGS); else $(XVFB) $(BUILD)/varrelo $(ARGS); fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -LE shots

shots: build
	@rm -rf $(BUILD)/capturas
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -L shots
	@echo "Screenshots in $(BUILD)/capturas/"

clean:
	rm -rf $(BUILD)

# make bench: the disk-space engines against the single-purpose tools, in a
# build of its own (BENCH_RUNS, BENCH_SEED to vary).
.PHONY: bench
bench: deps
	$(call configure_in,build-bench,-DVARRELO_BENCH=ON -DBUILD_TESTING=OFF)
	@cmake --build build-bench -j$(JOBS) --target diskbench
	@scripts/bench-diskspace build-bench/bench/diskbench

# make bench-map: the storage map page on a generated 150k-file tree, on a
# home of a million small files and on folders of 5,000 to 40,000 files
# sitting directly inside them, in a private
# X server: the scan, the frames drawn and the GUI thread's longest busy time
# while it runs, from its end to the first frame, peak memory against the
# scanner's alone, and one treemap layout of the root's children.
.PHONY: bench-map
bench-map: deps
	$(call configure_in,build-bench,-DVARRELO_BENCH=ON -DBUILD_TESTING=OFF)
	@cmake --build build-bench -j$(JOBS) --target treemapbench
	@# The same trees as make bench, made once and shared.
	@[ -e build-bench/bench-data/.trees-2-seed-20260 ] || { { [ ! -e build-bench/bench-data ] || chmod -R u+rwx build-bench/bench-data; } && rm -rf build-bench/bench-data && mkdir -p build-bench/bench-data \
	  && python3 bench/gentree.py build-bench/bench-data --seed 20260 && touch build-bench/bench-data/.trees-2-seed-20260; }
	@$(XVFB) build-bench/bench/treemapbench build-bench/bench-data/mapa
	@[ -e build-bench/bench-data/.milhao-seed-20260 ] || { rm -rf build-bench/bench-data/milhao \
	  && echo "making a home of a million small files (some minutes)..." \
	  && python3 bench/gentree.py build-bench/bench-data --seed 20260 --trees milhao && touch build-bench/bench-data/.milhao-seed-20260; }
	@echo "== a home of a million small files"
	@$(XVFB) build-bench/bench/treemapbench build-bench/bench-data/milhao
	@[ -e build-bench/bench-data/.flat-5k-40k ] || { python3 bench/flattree.py build-bench/bench-data 5000 10000 20000 40000 \
	  && touch build-bench/bench-data/.flat-5k-40k; }
	@for n in 5000 10000 20000 40000; do echo "== $$n files in one folder"; \
	  build-bench/bench/treemapbench --engine build-bench/bench-data/plano-$$n; \
	  /usr/bin/time -f "page: %e s, %P CPU, peak %M KB" $(XVFB) build-bench/bench/treemapbench build-bench/bench-data/plano-$$n; done

# make bench-idle: launch to first frame from the moment the process starts
# (main window over a used and an empty home, the onboarding on a first
# launch and with --onboarding), then the application's CPU over 30 s left
# idle in a private X server (Smart Care page, junk page, reduce motion, the
# monitor page), in the bench build; IDLE_ARGS=--launch-only for the first.
.PHONY: bench-idle
bench-idle: deps
	$(call configure_in,build-bench,-DVARRELO_BENCH=ON -DBUILD_TESTING=OFF)
	@cmake --build build-bench -j$(JOBS) --target varrelo
	@python3 bench/idle.py build-bench/varrelo $(IDLE_ARGS)

# make bench-keys: how soon Escape and "Bora comer" end the onboarding (from
# the key to a whole main window, beside a plain launch to the same window)
# and whether letters typed right after Ctrl+K reach the palette, quiet and
# beside 16 busy loops, in the bench build; KEYS_ARGS for bench/keys.py.
.PHONY: bench-keys
bench-keys: deps
	$(call configure_in,build-bench,-DVARRELO_BENCH=ON -DBUILD_TESTING=OFF)
	@cmake --build build-bench -j$(JOBS) --target varrelo
	@python3 bench/keys.py build-bench/varrelo $(KEYS_ARGS)

# make bench-island: how long the island's completion card and its
# withdrawal stay on the screen, quiet and beside 16 busy loops, in the bench
# build; ISLAND_ARGS for bench/island.py.
.PHONY: bench-island
bench-island: deps
	$(call configure_in,build-bench,-DVARRELO_BENCH=ON -DBUILD_TESTING=OFF)
	@cmake --build build-bench -j$(JOBS) --target varrelo
	@python3 bench/island.py build-bench/varrelo $(ISLAND_ARGS)

# make sanitize: the application built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build of its own, then a window session
# over a sample home (scripts/sanitize-session) that fails on any report
# naming our code.
SANITIZE = -fsanitize=address -fsanitize=undefined -fno-omit-frame-pointer
.PHONY: sanitize
sanitize: deps
	$(call configure_in,build-sanitize,-DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_C_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE)" -DCMAKE_MODULE_LINKER_FLAGS="$(SANITIZE)" $(CMAKE_ARGS))
	@cmake --build build-sanitize -j$(JOBS) --target varrelo
	@scripts/sanitize-session build-sanitize/varrelo
