# Front door for the common jobs; CMake does the real work. On a machine without make, ./run
# and ./test install it and what else is missing, then come here.
#   make test           install what is missing, build, run the whole test suite
#   make test-sanitize  the same suite built with AddressSanitizer + UBSan
#   make run            try zorbelin on the bundled sample board
#   make bench          micro-benchmarks and whole runs against the floor, in build-bench
#   make install        install the programs, man pages and systemd units under PREFIX
#   make deb            the Debian package (make check-deb: and check it as CI does)
#   make windows-zip    the Windows programs, README.TXT, an example batch file and a sample

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are fatal in CI, where the compiler is known.
WERROR ?= $(if $(CI),ON,OFF)

# make run: the scratch board, and an optional day to run on ("2024-02-29"; in
# "2024-02-29 12:00:00" the time is left aside), given to zorbelin --date.
RUN_DIR ?= $(BUILD)/sample-board
RUN_CONSOLE ?= $(BUILD)/sample-board.console
ZORBELIN_DATE ?=
RUN_DATE = $(if $(strip $(ZORBELIN_DATE)),--date $(firstword $(ZORBELIN_DATE)),)

# make fuzz: each fuzzer runs this long, from its committed seeds.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS = settings date_picture bulletin record_walk users_csv enigma_timestamp \
  synchronet_birth board_files board_config

# make bench: a build directory of its own, where the bench also keeps its boards.
BENCH_BUILD ?= build-bench

# make windows: zorbelin.exe and zorbelin-users.exe, cross-built with MinGW-w64.
WINDOWS_BUILD ?= build-windows

# make deb and make windows-zip: the packages, named after the project's version.
VERSION := $(shell sed -n 's/^project.Zorbelin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DEB_BUILD ?= build-deb
DEB_ARCH = $(shell dpkg --print-architecture)
DEB_FILE = $(DEB_BUILD)/zorbelin_$(VERSION)_$(DEB_ARCH).deb
WINDOWS_ZIP = $(WINDOWS_BUILD)/zorbelin-$(VERSION)-windows.zip

.PHONY: all deps build test test-sanitize run install clean fuzz bench windows test-windows \
  deb check-deb windows-zip test-windows-zip

all: build

deps:
	@sh scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORBELIN_WERROR=$(WERROR) \
	  -DZORBELIN_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# After the summary, every skipped test with the reason it gave.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --output-junit ctest-results.xml; \
	  status=$$?; sh scripts/list-skipped $(BUILD)/ctest-results.xml; exit $$status

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZORBELIN_WERROR=$(WERROR) \
	  -DZORBELIN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) \
	  --output-junit ctest-results.xml; \
	  status=$$?; sh scripts/list-skipped $(SANITIZE_BUILD)/ctest-results.xml; exit $$status

# A plain run needs no test tools: a build directory made here leaves the tests out (make test
# puts them back). zorbelin runs apart from the terminal, as under cron, so that it does not
# clear the screen of what was just installed and built; its console messages follow the run,
# and zorbelin-users show prints the bulletins in the terminal's character set.
run:
	@sh scripts/install-deps run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORBELIN_WERROR=$(WERROR) \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DZORBELIN_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target zorbelin zorbelin-users
	rm -rf $(RUN_DIR)
	mkdir -p $(RUN_DIR)
	$(BUILD)/zorbelin-users make examples/sample-board/users.csv $(RUN_DIR)/USERFILE.DAT
	cp examples/sample-board/ZORBELIN.DAT $(RUN_DIR)/
	@echo "--- zorbelin in $(RUN_DIR), its console:"
	@cd $(RUN_DIR) && setsid -w $(abspath $(BUILD))/zorbelin $(RUN_DATE) 2>$(abspath $(RUN_CONSOLE)); \
	  status=$$?; cat $(abspath $(RUN_CONSOLE)); echo; echo "--- exit status $$status"; \
	  exit $$status
	@echo
	@echo "--- $(RUN_DIR)/ZORBELIN.WEK and ZORBELIN.MON, by zorbelin-users show:"
	@$(BUILD)/zorbelin-users show $(RUN_DIR)/ZORBELIN.WEK $(RUN_DIR)/ZORBELIN.MON

fuzz:
	@sh scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZORBELIN_FUZZ=ON -DZORBELIN_TESTS=OFF -DZORBELIN_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZERS); do \
	  work=$(FUZZ_BUILD)/corpus-$$f; mkdir -p $$work; \
	  echo "--- fuzzing $$f for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/$${f}_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    $$work fuzz/corpus/$$f 2>$(FUZZ_BUILD)/$$f.log || { tail -50 $(FUZZ_BUILD)/$$f.log; exit 1; }; \
	  grep -E '^(Done|stat::number_of_executed_units)' $(FUZZ_BUILD)/$$f.log; \
	done

bench:
	@sh scripts/install-deps bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORBELIN_WERROR=$(WERROR) \
	  -DZORBELIN_BENCH=ON -DZORBELIN_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/micro_bench
	bench/run-scaling $(BENCH_BUILD)
	bench/run-users-memory $(BENCH_BUILD)
	bench/run-enigma $(BENCH_BUILD)
	bench/run-sources $(BENCH_BUILD)
	bench/run-damaged $(BENCH_BUILD)

windows:
	@sh scripts/install-deps windows
	sh scripts/sqlite-source $(WINDOWS_BUILD)/sqlite
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DZORBELIN_TESTS=OFF -DZORBELIN_WERROR=$(WERROR) \
	  -DZORBELIN_SQLITE_SOURCE=$(abspath $(WINDOWS_BUILD)/sqlite)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@ls -l $(WINDOWS_BUILD)/zorbelin.exe $(WINDOWS_BUILD)/zorbelin-users.exe

# The Windows programs under Wine against the Linux ones, on the same inputs and days.
test-windows: build windows
	tests/windows/compare-with-linux $(BUILD) $(WINDOWS_BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, built by dpkg-buildpackage from a copy of the tree, since it writes its
# results beside the source directory: they land in DEB_BUILD. The build runs the test suite;
# DEB_BUILD_OPTIONS=nocheck leaves it out.
deb:
	@sh scripts/install-deps deb
	@$(if $(filter nocheck,$(DEB_BUILD_OPTIONS)),echo "make deb: without the test suite (DEB_BUILD_OPTIONS=nocheck)",\
	  echo "make deb: the build runs the test suite; DEB_BUILD_OPTIONS=nocheck make deb builds without it")
	rm -rf $(DEB_BUILD)
	mkdir -p $(DEB_BUILD)/zorbelin-$(VERSION)
	tar -c --anchored --exclude=./.git --exclude='./build*' --exclude=./scratch . | \
	  tar -x -C $(DEB_BUILD)/zorbelin-$(VERSION)
	cd $(DEB_BUILD)/zorbelin-$(VERSION) && dpkg-buildpackage -b -uc -us -j$(JOBS)
	@ls -l $(DEB_FILE)

# lintian, the package's file list, and systemd-analyze verify on its units.
check-deb: deb
	scripts/check-package $(DEB_FILE) .ci/package-files

# Both programs, the Windows README, the manual as text, the licence, the example batch file
# and a sample board's settings and users, the text in CR LF, in one zip file whose files lie
# at its root: unpacked to C:\Zorbelin they are C:\Zorbelin\zorbelin.exe and so on, as
# README.TXT says.
WINDOWS_ZIP_DIR = $(WINDOWS_BUILD)/zip
windows-zip: windows
	rm -rf $(WINDOWS_ZIP_DIR) $(WINDOWS_ZIP)
	mkdir -p $(WINDOWS_ZIP_DIR)/SAMPLE
	cp $(WINDOWS_BUILD)/zorbelin.exe $(WINDOWS_BUILD)/zorbelin-users.exe $(WINDOWS_ZIP_DIR)/
	sed 's/\r*$$/\r/' windows/README.TXT > $(WINDOWS_ZIP_DIR)/README.TXT
	sed 's/\r*$$/\r/' windows/ZORBELIN.BAT > $(WINDOWS_ZIP_DIR)/ZORBELIN.BAT
	sh scripts/manual-text man/zorbelin.1 man/zorbelin-users.1 | sed 's/\r*$$/\r/' \
	  > $(WINDOWS_ZIP_DIR)/ZORBELIN.TXT
	sed 's/\r*$$/\r/' LICENSE > $(WINDOWS_ZIP_DIR)/LICENSE.TXT
	sed 's/\r*$$/\r/' examples/sample-board/ZORBELIN.DAT > $(WINDOWS_ZIP_DIR)/SAMPLE/ZORBELIN.DAT
	sed 's/\r*$$/\r/' examples/sample-board/users.csv > $(WINDOWS_ZIP_DIR)/SAMPLE/USERS.CSV
	cd $(WINDOWS_ZIP_DIR) && cmake -E tar cf $(abspath $(WINDOWS_ZIP)) --format=zip \
	  README.TXT ZORBELIN.TXT LICENSE.TXT ZORBELIN.BAT zorbelin.exe zorbelin-users.exe SAMPLE
	@ls -l $(WINDOWS_ZIP)

# README.TXT's first run and ZORBELIN.BAT under Wine, from the unpacked zip, as written there.
test-windows-zip: windows-zip
	tests/windows/first-run-from-zip $(WINDOWS_ZIP)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(DEB_BUILD) $(BENCH_BUILD)
