# The whole set-up: `make run` starts Quillmark, `make test` runs every test headless,
# then again built with AddressSanitizer and UndefinedBehaviorSanitizer. Each build folder is
# configured from its preset in CMakePresets.json (default, asan, fuzz, release).
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_TIME  ?= 60
# CI builds treat warnings as errors; a person's build only shows them.
WERROR     ?= $(if $(CI),ON,OFF)
export WERROR

.PHONY: deps build run test test-plain test-asan lint bench fuzz fuzz-ci package package-check clean

deps:
	@bash scripts/deps.sh

build: deps
	@cmake --preset default -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quillmark

test: test-plain test-asan

test-plain: build
	ctest --preset default --test-dir $(BUILD) -j $(JOBS)

# Any sanitizer report, a leak included, fails the test that caused it.
test-asan: deps
	@bash scripts/sanitize.sh $(ASAN_BUILD) $(JOBS)

# Every file formatted as .clang-format says and the product code clean under .clang-tidy
# (Debian's clang-format and clang-tidy, so that every machine checks alike).
lint: build
	@bash scripts/lint.sh $(BUILD) $(JOBS)

# Also installs the benchmark's corpus of HTML pages when it is missing.
bench: build
	@bash scripts/deps.sh bench
	./$(BUILD)/bench/quillmark_bench

# Runs every libFuzzer target for FUZZ_TIME seconds over its kept corpus.
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(JOBS) $(FUZZ_TIME)

fuzz-ci:
	@$(MAKE) --no-print-directory fuzz FUZZ_TIME=10

# The Debian package, built with CPack: $(BUILD)/quillmark_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD) --target package

# Builds the package, installs it with dpkg, checks the installed programs and files, and removes it.
package-check: build
	@bash scripts/package-check.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
