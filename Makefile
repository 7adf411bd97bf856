# Set-up and everyday commands. `make demo` and `make test` work on a fresh Debian 12 machine.
BUILD   ?= build
JOBS    ?= $(shell nproc)
EXAMPLE ?= examples/clay-driven-english.vx4d
CMAKE_FLAGS ?=

.PHONY: deps configure build demo test gui screenshots bench clean fuzz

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

# Starts the desktop program; `make gui FILE=path/to/project.vx4d` opens a project.
FILE ?=
gui: build
	$(BUILD)/bin/VORNEX2021 $(FILE)

# Screenshots of every window under Xvfb into $(BUILD)/screenshots (scripts/screenshots.sh).
screenshots: build
	BUILD=$(BUILD) OUT=$(BUILD)/screenshots bash scripts/screenshots.sh

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target $$(cd $(BUILD) && ninja -t targets all | grep -o '^vx_bench_[a-z_]*' | sort -u | tr '\n' ' ')
	@for b in $(BUILD)/bench/vx_bench_*; do echo "== $$b"; $$b; done

# libFuzzer targets in a clang build of their own ($(FUZZ_BUILD), where `cmake --build` builds the whole
# tree with the sanitizers); the fuzz targets are built and each runs FUZZ_TIME seconds on a
# corpus kept in $(FUZZ_BUILD)/corpus/<target>, seeded from the bundled examples and test files.
# Findings are written to $(FUZZ_BUILD)/findings/<target>/.
FUZZ_BUILD   ?= build-fuzz
FUZZ_TIME    ?= 600
FUZZ_TARGETS ?=
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DVX_FUZZ=ON -DVX_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $$(cd $(FUZZ_BUILD) && ninja -t targets all | grep -o '^vx_fuzz_[a-z_]*' | sort -u | tr '\n' ' ')
	@cd $(FUZZ_BUILD); here=$$(pwd); failed=""; \
	targets="$(FUZZ_TARGETS)"; [ -n "$$targets" ] || targets=$$(ls bin | sed -n 's/^vx_fuzz_//p'); \
	for t in $$targets; do \
	  mkdir -p $$here/corpus/$$t $$here/findings/$$t; \
	  case $$t in \
	    engine|projectfile) cp -n $(CURDIR)/examples/*.vx4d $(CURDIR)/tests/data/engine/*.vx4d $$here/corpus/$$t/ ;; \
	    plotdata) cp -n $(CURDIR)/tests/data/plot/*.vx4p $$here/corpus/$$t/ ;; \
	  esac; \
	  echo "== vx_fuzz_$$t for $(FUZZ_TIME) s (log: $(FUZZ_BUILD)/findings/$$t/log.txt)"; \
	  rc=0; ./bin/vx_fuzz_$$t -max_total_time=$(FUZZ_TIME) -max_len=8192 -timeout=20 -close_fd_mask=3 \
	    -artifact_prefix=$$here/findings/$$t/ -print_final_stats=1 $$here/corpus/$$t \
	    > $$here/findings/$$t/log.txt 2>&1 || rc=$$?; \
	  tail -n 22 $$here/findings/$$t/log.txt; \
	  [ $$rc -eq 0 ] || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz findings in:$$failed"; exit 1; fi

clean:
	rm -rf $(BUILD)
