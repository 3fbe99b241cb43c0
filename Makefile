# A thin front over CMake. `make check` and `make demo` first install what is missing.
PACKAGES := cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev googletest \
            libvterm-dev faketime libcli11-dev libcsv-dev chromium nlohmann-json3-dev time passwd util-linux \
            libboost-dev libqrencode-dev fonts-dejavu-core nodejs
JOBS := $(shell nproc 2>/dev/null || echo 2)
BUILD := build
ASAN_BUILD := build-asan

.PHONY: all deps npm build asan check unit e2e web bench bench-web demo clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

# npm comes with nodejs from some sources and as a package of its own from Debian's.
npm: deps
	@command -v npm >/dev/null 2>&1 || { \
	  if [ "$$(id -u)" = 0 ]; then DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends npm; \
	  else echo "npm is missing. Install it with:"; echo "  sudo apt-get install -y npm"; exit 1; fi; }

# The build runs `npm ci` from web/package-lock.json for the page's xterm.js and the browser
# tests' puppeteer-core.
build: deps npm
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

asan: deps npm
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_SANITIZE=ON -DQUILLORA_E2E=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

check: build asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) -L unit --output-on-failure -j $(JOBS)

unit: build
	ctest --test-dir $(BUILD) -L unit --output-on-failure -j $(JOBS)

e2e: build
	ctest --test-dir $(BUILD) -L e2e --output-on-failure -j $(JOBS)

web: build
	ctest --test-dir $(BUILD) -L web --output-on-failure -j $(JOBS)

# 50 students at once taking a 20-item test through quillora-web: a benchmark, never in check.
bench-web: build
	$(BUILD)/web/bench/web_load_run 50

# Measurements for a person to read, never pass or fail.
bench: build
	bench/report_journal.sh $(BUILD)/quillora-tool
	$(BUILD)/web/bench/web_load_run 50

demo: build
	rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	cp $(BUILD)/examples/*.TST $(BUILD)/demo/
	$(BUILD)/quillora-tool new-log $(BUILD)/demo/QUARB.SCR
	cd $(BUILD)/demo && ../quillora

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
