/*
 * sample.c - a small stock report, indented carelessly on purpose.
   Run "ornix indent samples/sample.c" to see it put straight.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_ITEMS 64
#define LINE_SIZE 128
#define FLAG(bit) (1u << (bit))

enum kind
{
SPARE, TOOL,
    PART,
      CONSUMABLE
};

struct item
{
char name[32];
  enum kind kind;
      int count;
  unsigned flags;
};

// Indexed by enum kind, so its order must follow the enum's; parse_kind and print_item both rely
// on that.
static const char *const kind_names[] =
{
  "spare",
      "tool",
"part",
    "consumable"
};

static struct item stock[MAX_ITEMS];
static int item_count;

/* Old-style definition: the parameter declarations sit between the head
   and the body. */
static int
find_item(name, kind)
char *name;
      enum kind kind;
{
int i;

      // Name and kind must both match, so a tool and a part of the same name are separate items.
      for (i = 0; i < item_count; i++)
  {
if (stock[i].kind == kind &&
strcmp(stock[i].name, name) == 0)
      return i;
    }
  return -1;
}

// Adds to the count of an item already in stock, else takes a new slot; gives -1 only when a new
// item finds the table full.
static int
add_item(const char *name, enum kind kind, int count)
{
      int slot = find_item((char *) name, kind);

  if (slot >= 0)
    {
stock[slot].count += count;
      return slot;
  }
    else if (item_count >= MAX_ITEMS)
  {
      fprintf(stderr, "stock full, dropping %s\n",
name);
return -1;
    }
  else
{
  slot = item_count++;
    // Copies at most 31 characters; the last byte stays 0, as static storage starts zeroed and
    // nothing writes there, so the name is terminated.
    strncpy(stock[slot].name, name,
                  sizeof stock[slot].name - 1);
stock[slot].kind = kind;
    stock[slot].count = count;
          stock[slot].flags = 0;
  }
return slot;
}

// An unknown word is not an error: it becomes SPARE.
static enum kind
parse_kind(const char *word)
{
  int k;

for (k = 0; k < (int) (sizeof kind_names / sizeof kind_names[0]); k++)
      if (strcmp(word, kind_names[k]) == 0)
  return (enum kind) k;
    return SPARE;
}

/* Reads lines of the form "name kind count"; returns the number read. */
static int
read_stock(FILE *in)
{
char line[LINE_SIZE];
      int read = 0;

  while (fgets(line, sizeof line, in) != NULL)
      {
  char name[32], kind[16];
    int count;

if (line[0] == '#')
          continue;
      // The widths leave room for the terminating zero in each array; a blank line yields no
      // fields and is reported as bad.
      if (sscanf(line, "%31s %15s %d", name, kind, &count) != 3)
  {
    fprintf(stderr, "bad line: %s", line);
        goto next;
}
    // Counts accepted lines, not items: two lines for the same item add 2 here.
    if (add_item(name, parse_kind(kind), count) >= 0)
read++;
  next:
    ;
        }
  return read;
}

static void
mark_low(int threshold)
{
int i = 0;

  // The do loop runs its body before testing, so an empty table must leave here.
  if (item_count == 0)
return;
      do
  {
    // With the threshold 3 that main passes, a count of 2 is flagged and 3 is not.
    if (stock[i].count < threshold)
stock[i].flags |= FLAG(0);
        i++;
  }
    while (i < item_count);
}

static void
print_item(const struct item *it)
{
      switch (it->kind)
  {
  case TOOL:
        printf("T ");
break;
      case PART:
case CONSUMABLE:
    printf("P ");
        break;
default:
      printf("  ");
  }
#ifdef SHOW_FLAGS
      printf("%c ", it->flags & FLAG(0) ? '!' : ' ');
#endif
printf("%-31s %-10s %5d\n", it->name,
kind_names[it->kind], it->count);
}

int
main(argc, argv)
int argc;
      char **argv;
{
  FILE *in = stdin;
      int i, total = 0;

if (argc > 1)
  {
    in = fopen(argv[1], "r");
      if (in == NULL)
{
        perror(argv[1]);
    return EXIT_FAILURE;
      }
    }
      if (read_stock(in) == 0)
  fprintf(stderr, "no stock read\n");
  mark_low(3);
    for (i = 0; i < item_count; i++)
{
print_item(&stock[i]);
      total = total +
  stock[i].count;
    }
  // The grand total closes the report.
      printf("%d items, %d pieces\n",
item_count, total);
  // Standard input was not opened here and is left open.
  if (in != stdin)
fclose(in);
    return EXIT_SUCCESS;
}
