# Front door for the common jobs; CMake does the real work.
#   make test           install what is missing, build, run the whole test suite
#   make test-sanitize  the same suite built with AddressSanitizer + UBSan
#   make run            try zorbelin on the bundled sample board
#   make install        install the programs and man pages under PREFIX

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are fatal in CI, where the compiler is known.
WERROR ?= $(if $(CI),ON,OFF)

# make run: the scratch board, and an optional pinned date ("2024-02-29 12:00:00").
RUN_DIR ?= $(BUILD)/sample-board
ZORBELIN_DATE ?=
PIN_DATE = $(if $(ZORBELIN_DATE),faketime "$(ZORBELIN_DATE)",)

# make fuzz: each fuzzer runs this long, from its committed seeds.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS = settings date_picture bulletin record_walk synchronet_birth board_files

# make windows: zorbelin.exe and zorbelin-users.exe, cross-built with MinGW-w64.
WINDOWS_BUILD ?= build-windows

.PHONY: all deps build test test-sanitize run install clean fuzz bench windows test-windows

all: build

deps:
	@sh scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORBELIN_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZORBELIN_WERROR=$(WERROR) \
	  -DZORBELIN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

run: build
	rm -rf $(RUN_DIR)
	mkdir -p $(RUN_DIR)
	$(BUILD)/zorbelin-users make examples/sample-board/users.csv $(RUN_DIR)/USERFILE.DAT
	cp examples/sample-board/ZORBELIN.DAT $(RUN_DIR)/
	cd $(RUN_DIR) && $(PIN_DATE) $(abspath $(BUILD))/zorbelin
	@echo
	@echo "--- $(RUN_DIR)/ZORBELIN.WEK, shown as UTF-8:"
	@iconv -f CP437 -t UTF-8 $(RUN_DIR)/ZORBELIN.WEK
	@echo
	@echo "--- $(RUN_DIR)/ZORBELIN.MON, shown as UTF-8:"
	@iconv -f CP437 -t UTF-8 $(RUN_DIR)/ZORBELIN.MON
	@echo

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
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORBELIN_WERROR=$(WERROR) \
	  -DZORBELIN_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/micro_bench
	bench/run-scaling $(BUILD)
	bench/run-sources $(BUILD)

windows:
	@sh scripts/install-deps windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DZORBELIN_TESTS=OFF -DZORBELIN_WERROR=$(WERROR)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@ls -l $(WINDOWS_BUILD)/zorbelin.exe $(WINDOWS_BUILD)/zorbelin-users.exe

# The Windows programs under Wine against the Linux ones, on the same inputs and days.
test-windows: build windows
	tests/windows/compare-with-linux $(BUILD) $(WINDOWS_BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
