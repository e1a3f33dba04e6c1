# Two commands on a Debian 12 or Ubuntu machine: `make run` installs what
# building and running need, `make test` the test tools besides. Each goal
# first installs the Debian packages on its lists that are missing, once per
# invocation, and never one whose install would remove another package
# (tools/install-packages.sh).

BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)

# Building and running the program, and making its package.
RUN_PACKAGES := g++ make cmake pkg-config qt6-base-dev libgl-dev libjpeg-dev \
            libopenmpt-dev libsdl2-dev libpulse-dev libgmime-3.0-dev libxlsxwriter-dev \
            libcurl4-openssl-dev \
            fonts-liberation2 xdg-utils qt6-wayland dpkg-dev file

# Building and running the tests (thunderbird: the notice's test of the real
# -compose). libreoffice-calc-nogui stands for either
# LibreOffice Calc (the machine's own where it has one).
TEST_PACKAGES := libgtest-dev python3 libx11-dev libxext-dev \
            xvfb xauth xdotool x11-utils x11-xserver-utils xmp acl openbox sway wtype grim \
            desktop-file-utils appstream lintian devscripts man-db groff-base \
            pulseaudio clang-format clang libclang-rt-14-dev \
            dbus dunst xdg-desktop-portal xdg-desktop-portal-gtk \
            python3-openpyxl libreoffice-calc-nogui thunderbird dovecot-imapd openssl tmux

# Listening to a tune after `make resources`.
RESOURCE_PACKAGES := openmpt123

# The benchmark's references and tools.
BENCH_PACKAGES := yad zenity pulseaudio pulseaudio-utils dbus libxdamage-dev openmpt123 valgrind \
            isync dovecot-imapd openssl mpack ripmime

# Building for Windows and running the Windows tests under Wine
# (make windows); the versions of Qt and the other libraries built for
# Windows are read off RUN_PACKAGES and TEST_PACKAGES.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 \
            ninja-build python3-pefile xvfb pulseaudio fonts-liberation2

# The lists this invocation's goals need, checked once: a make started below
# this one (tools/run-tests.sh runs `make fuzz`) is told PACKAGES_CHECKED.
SETUP_PACKAGES := $(RUN_PACKAGES)
ifneq ($(filter test check build-tests configure-tests asan fuzz fuzz-build,$(MAKECMDGOALS)),)
SETUP_PACKAGES += $(TEST_PACKAGES)
endif
ifneq ($(filter resources,$(MAKECMDGOALS)),)
SETUP_PACKAGES += $(RESOURCE_PACKAGES)
endif
ifneq ($(filter test windows windows-deps,$(MAKECMDGOALS)),)
SETUP_PACKAGES += $(TEST_PACKAGES) $(WINDOWS_PACKAGES)
endif
ifneq ($(filter bench,$(MAKECMDGOALS)),)
SETUP_PACKAGES += $(TEST_PACKAGES) $(BENCH_PACKAGES)
endif

.PHONY: all deps configure configure-tests build build-tests run test check asan fuzz fuzz-build package bench resources windows windows-deps clean

# Times in what the build writes (Qt's resources, the package) come from
# the last commit, so that two builds of one commit give the same bytes.
ifeq ($(SOURCE_DATE_EPOCH),)
SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct 2>/dev/null)
endif
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

# cmake --build runs make again below this one: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

all: build

deps:
ifeq ($(PACKAGES_CHECKED),)
	@tools/install-packages.sh $(sort $(SETUP_PACKAGES))
endif

# Our own builds treat a warning as an error (a package built elsewhere, with
# another compiler, does not). `configure` leaves the tests and benchmarks
# out, so that building and running need nothing of the test tools;
# `configure-tests` puts them in.
CONFIGURE = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

configure: deps
	@$(CONFIGURE) -DVELMORAN_TESTS=OFF >/dev/null

configure-tests: deps
	@$(CONFIGURE) -DVELMORAN_TESTS=ON >/dev/null

# The programs (velmoran, velmoran-notice, velmoran-read) and what they install.
build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

build-tests: configure-tests
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program itself, not the tests and benchmarks.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmoran
	./$(BUILD_DIR)/velmoran

# Every test, then the unit and widget tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer, so that a memory fault fails too, then the
# reader's parser under libFuzzer for a bounded time.
test: build-tests
	@PACKAGES_CHECKED=yes tools/run-tests.sh $(BUILD_DIR) $(JOBS)

# The fast loop: the unit and widget tests (labels unit and widget), no
# window server, bus or package.
check: build-tests
	@ctest --test-dir $(BUILD_DIR) -L 'unit|widget' -j $(JOBS) --output-on-failure

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# velmoran-read's parser fed libFuzzer's inputs for FUZZ_SECONDS, built with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer.
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz-build: deps
	@CXX=clang++ cmake -S tests/fuzz -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_app_file fuzz_mail_message

fuzz: fuzz-build
	tests/fuzz/run_fuzz.sh $(FUZZ_DIR)/fuzz_app_file $(FUZZ_SECONDS)
	tests/fuzz/run_fuzz.sh $(FUZZ_DIR)/fuzz_mail_message $(FUZZ_SECONDS)

# The .deb, into $(BUILD_DIR); its Depends are read off the binary.
package: build
	@tools/package.sh $(BUILD_DIR)

# Benchmarks: a release build of its own, measured against a minimal Qt
# window, yad, zenity and plain players under Xvfb with a private session bus
# and sound server (see "Benchmarks" in docs/developer-guide.md).
# `make bench BENCH_PART=reader` runs only velmoran-read's benchmarks; on a
# machine of more cores, `taskset -c 2,3 make bench ...` measures on two.
BENCH_DIR      ?= build-release
BENCH_PART     ?=

bench: deps
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target velmoran paced_velmoran minimal_window plain_player \
	    launch_probe bench_table finish_time velmoran-read write_sample_apps mime_floor
	BENCH_PART=$(BENCH_PART) bench/run_bench.sh $(BENCH_DIR)

# Rebuilds the pictures and tunes in resources/ from their sources in tools/.
resources: deps
	@cmake -S tools -B $(BUILD_DIR)/tools -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR)/tools -j $(JOBS) --target resources

# Windows: the libraries (static Qt, libjpeg-turbo, libopenmpt, SDL2,
# GoogleTest) built once from Debian's source packages into WINDOWS_CACHE,
# outside the clone, and reused by every later build on this machine (the
# first build costs about 2,700 CPU-seconds, Qt 2,030 of them); then
# the Windows build in WINDOWS_DIR: one static velmoran.exe (stripped) and a
# zip of it with its README.txt (packaging/windows), both the same bytes from
# every build of one commit. WINDOWS_DEPS lists the libraries'
# folders, as the toolchain file takes them (VELMORAN_WINDOWS_DEPS).
WINDOWS_DIR    ?= build-windows
WINDOWS_SOURCE ?= .
WINDOWS_CACHE  := $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/velmoran/windows
WINDOWS_DEPS    = $(shell tools/windows/deps-prefixes.sh)

windows-deps: deps
	@tools/windows/build-deps.sh $(JOBS)

# A build folder configured with other libraries' folders (a changed
# recipe) is configured afresh: CMake keeps the packages it found before
# (Qt6_DIR, ...) and would link the old ones.
windows: windows-deps
	@deps="$(WINDOWS_DEPS)"; fresh=; \
	if [ -f $(WINDOWS_DIR)/CMakeCache.txt ] && [ "$$(sed -n 's/^VELMORAN_WINDOWS_DEPS:[A-Z]*=//p' \
	    $(WINDOWS_DIR)/CMakeCache.txt)" != "$$deps" ]; then fresh=--fresh; fi; \
	cmake $$fresh -S $(WINDOWS_SOURCE) -B $(WINDOWS_DIR) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/windows-toolchain.cmake \
	    -DVELMORAN_WINDOWS_DEPS="$$deps" -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
	    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)
	@/usr/bin/python3 tools/windows/make-zip.py $(WINDOWS_DIR)/velmoran-windows-x86_64.zip \
	    $(WINDOWS_DIR)/velmoran.exe packaging/windows/README.txt
	@echo "$(WINDOWS_DIR)/velmoran.exe and $(WINDOWS_DIR)/velmoran-windows-x86_64.zip"

clean:
	rm -rf $(BUILD_DIR)
