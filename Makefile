# Entry points for a fresh machine: `make test` and `make demo` do all the set-up.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test demo screenshots clean bench fuzz package lint sanitize format

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 1
	@scripts/fuzz-smoke.sh
	@scripts/sanitize-test.sh
	@BUILD=$(BUILD) scripts/lint.sh

# The non-GUI libraries' test suites under AddressSanitizer and UBSan, in $(BUILD)-sanitize.
sanitize: deps
	@SANITIZE_BUILD=$(BUILD)-sanitize scripts/sanitize-test.sh

# clang-format and clang-tidy over the project's own sources; both must be clean.
lint: build
	@BUILD=$(BUILD) scripts/lint.sh

# Rewrites the sources in the house style (.clang-format).
format:
	@scripts/format.sh

# Debian packages (.deb) of every deliverable, written into $(BUILD)/.
package: build
	@cmake --build $(BUILD) --target package

# Every benchmark, then one table of their RESULT lines (bench/README.md).
bench: build
	@BUILD=$(BUILD) scripts/bench.sh

# The demo: server, mailbox and Brastel (on $DISPLAY, else under Xvfb with screenshots).
demo: build
	@BUILD=$(BUILD) scripts/demo.sh

# docs/screenshots/*.png from a headless demo run.
screenshots: build
	@BUILD=$(BUILD) scripts/screenshots.sh

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(BUILD)-sanitize
