# A thin front over CMake. `make check` and `make demo` first install what is missing.
PACKAGES := cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev googletest \
            libvterm-dev faketime libcli11-dev chromium nlohmann-json3-dev time passwd util-linux \
            clang libclang-rt-14-dev gzip dpkg-dev file lintian groff-base man-db \
            libboost-dev libqrencode-dev fonts-dejavu-core fontconfig nodejs libreoffice-calc-nogui python3-pandas \
            poppler-utils python3-debian
JOBS := $(shell nproc 2>/dev/null || echo 2)
# No "Entering directory" lines from the makes that CMake's build runs.
MAKEFLAGS += --no-print-directory
BUILD := build
# The sanitizer build uses clang, so that every check sees both compilers.
ASAN_BUILD := build-asan-clang
ASAN_CXX := clang++
PACKAGE_BUILD := build-package
FUZZ_BUILD := build-fuzz
# The quick loop's Debug build: only what the unit tests need is built there.
UNIT_BUILD := build-debug
# Warnings stop this front's builds; plain CMake leaves them warnings (QUILLORA_WERROR=OFF).
WERROR ?= ON
# make install PREFIX=... DESTDIR=...: DESTDIR is put in front of every installed path.
PREFIX ?= /usr/local
# Every configure of this front: warnings and errors only, and installs that name only the files
# they copy.
CMAKE_CONFIGURE = cmake --log-level=WARNING -DCMAKE_INSTALL_MESSAGE=LAZY
# Debian's flags for a package build (hardening: stack protector, fortified functions,
# read-only relocations bound at start).
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags

.PHONY: all deps npm configure build asan fuzz-build fuzz check unit slow e2e web bench bench-web demo demo-build \
        demo-classes demo-cp866 demo-cp852 demo-cp737 install uninstall package check-package clean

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
configure: deps npm
	$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORA_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

asan: deps npm
	$(CMAKE_CONFIGURE) -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) -DCMAKE_BUILD_TYPE=Debug \
	  -DQUILLORA_SANITIZE=ON -DQUILLORA_E2E=OFF -DQUILLORA_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The libFuzzer targets of fuzz/, with clang (g++ has no libFuzzer), ASan and UBSan.
fuzz-build: deps
	$(CMAKE_CONFIGURE) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUILLORA_FUZZ=ON -DQUILLORA_TESTS=OFF -DQUILLORA_E2E=OFF -DQUILLORA_WEB=OFF -DQUILLORA_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Each target fuzzes for 5 minutes, all at once; what they find is in $(FUZZ_BUILD)/fuzz/findings/.
fuzz: fuzz-build
	ctest --test-dir $(FUZZ_BUILD) -L fuzz-campaign --output-on-failure -j $(JOBS); status=$$?; \
	grep -H -e '^stat::number_of_executed_units' -e 'fuzz check failed' -e '^SUMMARY' \
	  $(FUZZ_BUILD)/fuzz/findings/*/last-run.log; exit $$status

# Every stage runs, whatever the one before it found; each one's whole output goes to a log in
# $(CHECK_LOGS), a line on the screen says how it went, and the table at the end sums them up
# (and fails when a stage did). The normal build's tests run in groups of their labels.
CHECK_LOGS := $(BUILD)/check-logs
STAGE = tests/check_stage.sh run $(CHECK_LOGS)
CTEST = ctest --output-on-failure -j $(JOBS)
check: build asan fuzz-build package
	@rm -rf $(CHECK_LOGS)
	@$(STAGE) "unit tests" $(CTEST) --test-dir $(BUILD) -L '^unit$$'
	@$(STAGE) "end-to-end tests" $(CTEST) --test-dir $(BUILD) -L '^e2e$$' -LE '^unit$$'
	@$(STAGE) "browser tests" $(CTEST) --test-dir $(BUILD) -L '^(web|report)$$' -LE '^(unit|e2e)$$'
	@$(STAGE) "slow tests" $(CTEST) --test-dir $(BUILD) -L '^slow$$' -LE '^(unit|e2e|web|report)$$'
	@$(STAGE) "other tests" $(CTEST) --test-dir $(BUILD) -LE '^(unit|e2e|web|report|slow)$$'
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(STAGE) "sanitizer unit tests" $(CTEST) --test-dir $(ASAN_BUILD) -L '^unit$$'
	@$(STAGE) "fuzz check" $(CTEST) --test-dir $(FUZZ_BUILD) -L fuzz-check
	@$(STAGE) "package check" $(CHECK_PACKAGE)
	@tests/check_stage.sh table $(CHECK_LOGS)

# The quick loop after a change: a Debug build of the unit tests alone (no page, no npm ci, no
# end-to-end programs), then the tests labelled unit, in seconds. The slow ones are `make slow`.
# Configuring the web server still needs npm on PATH: the npm target installs it only when missing.
unit: deps npm
	$(CMAKE_CONFIGURE) -S . -B $(UNIT_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_WERROR=$(WERROR) -DQUILLORA_E2E=OFF
	cmake --build $(UNIT_BUILD) -j $(JOBS) --target unit_tests
	ctest --test-dir $(UNIT_BUILD) -L unit --output-on-failure -j $(JOBS)

# The tests that take minutes (the two-gigabyte memory runs of the tool); make check runs them too.
slow: build
	ctest --test-dir $(BUILD) -L slow --output-on-failure -j $(JOBS)

e2e: build
	ctest --test-dir $(BUILD) -L e2e --output-on-failure -j $(JOBS)

web: build
	ctest --test-dir $(BUILD) -L web --output-on-failure -j $(JOBS)

# Classes of 50 and 1000 students at once taking a 20-item test through quillora-web, side by
# side (SESSIONS="50 1000 5000" for others), then 200 with a teacher's page on the live view: a
# benchmark, never in check.
SESSIONS ?= 50 1000
bench-web: build
	$(BUILD)/web/bench/web_load_run $(SESSIONS)
	$(BUILD)/web/bench/web_load_run --live 200

# Measurements for a person to read, never pass or fail (see README, Performance): the program
# against a pty echo, the report over a large journal, make over large CSV files, 50 students
# through quillora-web.
bench: build
	$(BUILD)/bench/quillora_bench
	bench/report_journal.sh $(BUILD)/quillora-tool
	bench/make_csv.sh $(BUILD)/quillora-tool
	$(BUILD)/web/bench/web_load_run 50

# Only what the quiz needs: the program, the tool and the sample tests it makes (the tests, the
# web server and its page are left for make build and make check).
demo-build: configure
	cmake --build $(BUILD) -j $(JOBS) --target quillora quillora-tool quillora_examples

# The sample tests in a class of code page 437; beside it a class of 866 with the Russian test,
# one of 852 with the Polish and one of 737 with the Greek, which `make demo-cp866` and so on start.
demo: demo-classes
	cd $(BUILD)/demo && ../quillora

demo-classes: demo-build
	@rm -rf $(BUILD)/demo $(BUILD)/demo-cp* && mkdir -p $(BUILD)/demo
	@cp $(BUILD)/examples/*.TST $(BUILD)/demo/
	@$(BUILD)/quillora-tool new-log $(BUILD)/demo/QUARB.SCR
	@for page in 866 852 737; do \
	  mkdir -p $(BUILD)/demo-cp$$page && cp $(BUILD)/examples/cp$$page/*.TST $(BUILD)/demo-cp$$page/ && \
	  $(BUILD)/quillora-tool codepage $(BUILD)/demo-cp$$page $$page > /dev/null && \
	  $(BUILD)/quillora-tool new-log $(BUILD)/demo-cp$$page/QUARB.SCR || exit 1; \
	done
	@echo "Also: make demo-cp866 (RUSSIAN), demo-cp852 (POLISH), demo-cp737 (GREEK): classes of those code pages"

demo-cp866 demo-cp852 demo-cp737: demo-classes
	cd $(BUILD)/$@ && ../quillora

# make uninstall (with the same DESTDIR) removes what make install put in place, and the
# directories it made as far as they are empty.
install: deps npm
	$(CMAKE_CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORA_WERROR=$(WERROR) \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" packaging/install_tree.sh install $(BUILD)

uninstall:
	DESTDIR="$(DESTDIR)" packaging/install_tree.sh uninstall $(BUILD)

# The Debian package, quillora_<version>_<arch>.deb in $(PACKAGE_BUILD): a Release build for
# /usr without the tests, with Debian's compiler and linker flags.
package: deps npm
	$(CMAKE_CONFIGURE) -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DQUILLORA_TESTS=OFF -DQUILLORA_WERROR=$(WERROR) \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) --get CXXFLAGS) $$($(DEB_FLAGS) --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) --get LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	rm -f $(PACKAGE_BUILD)/*.deb
	cd $(PACKAGE_BUILD) && cpack > cpack.log || { cat cpack.log; exit 1; }
	@ls $(PACKAGE_BUILD)/*.deb

# Installs the package (with dpkg; the script says where), runs it, removes it.
# It also runs make install and make uninstall into a scratch DESTDIR of its own.
CHECK_PACKAGE = tests/package/check_package.sh $$(ls $(PACKAGE_BUILD)/*.deb) $(BUILD)
check-package: package
	$(CHECK_PACKAGE)

clean:
	rm -rf $(BUILD) $(UNIT_BUILD) $(ASAN_BUILD) $(PACKAGE_BUILD) $(FUZZ_BUILD)
