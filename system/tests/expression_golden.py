#!/usr/bin/env python3
"""Random integer expressions of the script and their values, one
"text<TAB>value" line each, for the expression tests to check against.

The reference is plain arithmetic: 32-bit two's complement that wraps after
every operation, division that truncates toward zero, and a division by
zero that makes the whole expression 0. Registers R1 to R6 hold the values
below (the test sets the same). Every text has an operator at its top, so
it is never read as a single value, and never starts with a minus.

Usage: expression_golden.py [count] [seed]
"""
import random
import sys

REGISTERS = {1: 7, 2: -3, 3: -2147483648, 4: -1, 5: 12, 6: 2147483647}


def wrap(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


class DivideByZero(Exception):
    pass


def apply(op, a, b):
    if op == '+':
        return wrap(a + b)
    if op == '-':
        return wrap(a - b)
    if op == '*':
        return wrap(a * b)
    if b == 0:
        raise DivideByZero()
    q = abs(a) // abs(b)
    return wrap(q if (a < 0) == (b < 0) else -q)


def blank(rng):
    return ' ' * rng.choice((0, 0, 0, 1, 2))


def operand(rng):
    """A (text, value) operand: a register or a literal."""
    if rng.random() < 0.5:
        n = rng.randint(1, 6)
        return (rng.choice(('R', 'r')) + str(n), REGISTERS[n])
    if rng.random() < 0.03:
        return ('0', 0)
    if rng.random() < 0.1:
        v = rng.randint(0, 0xFFFF)
        return ('0x%X' % v, v)
    v = rng.choice((1, 2, 3, rng.randint(0, 100), rng.randint(0, 2147483647)))
    return (str(v), v)


def tree(rng, depth):
    """An expression tree: ('v', text, value) or (op, left, right, parens);
    its text is read back by value_of's parser, not by the tree's shape."""
    if depth <= 0 or rng.random() < 0.3:
        text, value = operand(rng)
        return ('v', text, value)
    return (rng.choice('+-*/'), tree(rng, depth - 1), tree(rng, depth - 1), rng.random() < 0.3)


def text_of(node, rng):
    if node[0] == 'v':
        return node[1]
    op, left, right, parens = node
    inner = text_of(left, rng) + blank(rng) + op + blank(rng) + text_of(right, rng)
    return '(' + blank(rng) + inner + blank(rng) + ')' if parens else inner


def tokens_of(text):
    """The operators, parentheses and operands of a text, blanks dropped."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == ' ':
            i += 1
        elif c in '+-*/()':
            out.append(c)
            i += 1
        else:
            j = i
            while j < len(text) and text[j].isalnum():
                j += 1
            out.append(text[i:j])
            i = j
    return out


def operand_value(token):
    if token[0] in 'Rr':
        return REGISTERS[int(token[1:])]
    return int(token, 0)


def value_of(text):
    """The value of the text by its own precedence parser: "*" and "/"
    before "+" and "-", both left to right."""
    items = tokens_of(text)
    at = [0]

    def peek():
        return items[at[0]] if at[0] < len(items) else None

    def take():
        at[0] += 1
        return items[at[0] - 1]

    def factor():
        if peek() == '(':
            take()
            v = expression()
            take()
            return v
        return operand_value(take())

    def term():
        v = factor()
        while peek() in ('*', '/'):
            op = take()
            v = apply(op, v, factor())
        return v

    def expression():
        v = term()
        while peek() in ('+', '-'):
            op = take()
            v = apply(op, v, term())
        return v

    return expression()


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 136)
    for _ in range(count):
        root = (rng.choice('+-*/'), tree(rng, 3), tree(rng, 3), False)
        text = text_of(root, rng)
        try:
            value = value_of(text)
        except DivideByZero:
            value = 0
        print('%s\t%d' % (text, value))


if __name__ == '__main__':
    main()
