# make run: install what is missing, build, start the application.
# make test: install what is missing, build, run every test; window tests each
# start an X server of their own.
# make shots: the same for the screenshots, saved in build/capturas/.
BUILD ?= build
JOBS ?= $(shell nproc)
XVFB = xvfb-run -a -s "-screen 0 1600x1000x24"

.PHONY: all deps configure build run test shots clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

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
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARRELO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-bench -j$(JOBS) --target diskbench
	@scripts/bench-diskspace build-bench/bench/diskbench

# make bench-idle: the application's CPU over 30 s left idle in a private X
# server (Smart Care page, junk page, reduce motion), in the bench build.
.PHONY: bench-idle
bench-idle: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARRELO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build-bench -j$(JOBS) --target varrelo
	@python3 bench/idle.py build-bench/varrelo $(IDLE_ARGS)
