# The whole set-up: `make run` starts Quillmark, `make test` runs every test headless.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: deps build run test bench clean

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quillmark

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Also installs the benchmark's corpus of HTML pages when it is missing.
bench: build
	@bash scripts/deps.sh bench
	./$(BUILD)/bench/quillmark_bench

clean:
	rm -rf $(BUILD)
