# Set-up and everyday commands. `make demo` and `make test` work on a fresh Debian 12 machine.
BUILD   ?= build
JOBS    ?= $(shell nproc)
EXAMPLE ?= examples/clay-driven-english.vx4d
CMAKE_FLAGS ?=

.PHONY: deps configure build demo test gui bench clean

deps:
	bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Runs the engine on a copy of a bundled example in $(BUILD)/demo, so the sources stay clean.
# Builds only what the run needs: the engine library and the command-line program.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target VORNEX2021_DLL vornex
	rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	cp $(EXAMPLE) $(BUILD)/demo/
	$(BUILD)/bin/vornex run $(BUILD)/demo/$(notdir $(EXAMPLE))

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

gui: build
	@if [ -x $(BUILD)/bin/VORNEX2021 ]; then $(BUILD)/bin/VORNEX2021; else echo "VORNEX2021: not built yet"; fi

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target $$(cd $(BUILD) && ninja -t targets all | grep -o '^vx_bench_[a-z_]*' | sort -u | tr '\n' ' ')
	@for b in $(BUILD)/bench/vx_bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
